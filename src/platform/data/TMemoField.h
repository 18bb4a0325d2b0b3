#pragma once

#include "platform/data/TField.h"

// A field of a text blob column.
class TMemoField : public TField {
public:
    explicit TMemoField(TComponent* owner = nullptr) : TField(owner, TFieldType::ftMemo) {}
};
