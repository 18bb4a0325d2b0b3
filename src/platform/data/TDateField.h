#pragma once

#include "platform/data/TField.h"

// A field of a date column (no time of day).
class TDateField : public TField {
public:
    explicit TDateField(TComponent* owner = nullptr) : TField(owner, TFieldType::ftDate) {}
};
