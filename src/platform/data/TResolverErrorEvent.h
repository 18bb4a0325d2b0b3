#pragma once

#include "platform/data/TResolverResponse.h"
#include "platform/data/TUpdateKind.h"

#include <functional>

class TObject;
class TCustomClientDataSet;
class EUpdateError;

// A provider's update error event: the provider, its dataset of pending changes positioned
// on the failing row, the error, the kind of change and the answer (preset to rrSkip, or
// rrAbort once the errors so far have reached the apply's limit).
using TResolverErrorEvent = std::function<void(TObject* Sender, TCustomClientDataSet* DataSet, EUpdateError& E,
                                               TUpdateKind UpdateKind, TResolverResponse& Response)>;
