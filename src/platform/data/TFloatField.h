#pragma once

#include "platform/data/TField.h"

// A field of a double-precision floating-point column.
class TFloatField : public TField {
public:
    explicit TFloatField(TComponent* owner = nullptr) : TField(owner, TFieldType::ftFloat) {}
};
