#pragma once

#include "platform/data/TCustomClientDataSet.h"

// The client dataset a form places: rows in memory read through a provider.
class TClientDataSet : public TCustomClientDataSet {
public:
    using TCustomClientDataSet::TCustomClientDataSet;
};
