#pragma once

#include "platform/data/TField.h"

// A field of a binary blob column.
class TBlobField : public TField {
public:
    explicit TBlobField(TComponent* owner = nullptr) : TField(owner, TFieldType::ftBlob) {}
};
