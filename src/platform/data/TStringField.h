#pragma once

#include "platform/data/TField.h"

// A field of a text column (Size: its length in characters).
class TStringField : public TField {
public:
    explicit TStringField(TComponent* owner = nullptr) : TField(owner, TFieldType::ftString) {}
};
