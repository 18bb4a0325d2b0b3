#pragma once

#include "platform/data/TField.h"

// A field of a date and time column.
class TSQLTimeStampField : public TField {
public:
    explicit TSQLTimeStampField(TComponent* owner = nullptr) : TField(owner, TFieldType::ftTimeStamp) {}
};
