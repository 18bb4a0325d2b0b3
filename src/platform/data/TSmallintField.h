#pragma once

#include "platform/data/TField.h"

// A field of a 16-bit signed integer column.
class TSmallintField : public TField {
public:
    explicit TSmallintField(TComponent* owner = nullptr) : TField(owner, TFieldType::ftSmallint) {}
};
