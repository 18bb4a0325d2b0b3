#pragma once

#include "platform/data/TDataAction.h"

#include <functional>

class TDataSet;
class EDatabaseError;

// A client dataset's post, edit or delete error event: the dataset, the database error
// raised in the guarded step, and the answer (preset to daFail).
using TDataSetErrorEvent = std::function<void(TDataSet* DataSet, EDatabaseError& E, TDataAction& Action)>;
