#pragma once

#include "platform/data/TField.h"

// A field of a 32-bit signed integer column.
class TIntegerField : public TField {
public:
    explicit TIntegerField(TComponent* owner = nullptr) : TField(owner, TFieldType::ftInteger) {}
};
