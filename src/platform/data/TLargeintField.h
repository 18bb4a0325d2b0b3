#pragma once

#include "platform/data/TField.h"

// A field of a 64-bit signed integer column.
class TLargeintField : public TField {
public:
    explicit TLargeintField(TComponent* owner = nullptr) : TField(owner, TFieldType::ftLargeint) {}
};
