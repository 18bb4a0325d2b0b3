#pragma once

#include "platform/data/TField.h"

// A field of a time-of-day column.
class TTimeField : public TField {
public:
    explicit TTimeField(TComponent* owner = nullptr) : TField(owner, TFieldType::ftTime) {}
};
