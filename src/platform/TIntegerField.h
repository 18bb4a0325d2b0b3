#pragma once

#include "platform/TField.h"

// A field of a 32-bit signed integer column.
class TIntegerField : public TField {
public:
    explicit TIntegerField(TComponent* owner = nullptr) : TField(owner, TFieldType::ftInteger) {}
};
