#pragma once

#include "platform/data/TField.h"

// A field of a boolean column.
class TBooleanField : public TField {
public:
    explicit TBooleanField(TComponent* owner = nullptr) : TField(owner, TFieldType::ftBoolean) {}
};
