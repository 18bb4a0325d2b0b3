#pragma once

#include "platform/data/TField.h"

// A field of an exact decimal column: Precision digits, Size of them decimals. Its values
// are qint64 counts of 10^-Size units; a value given with more decimals is rounded to the
// nearest unit (halves away from zero), and one with more than Precision digits is refused.
class TFMTBCDField : public TField {
public:
    explicit TFMTBCDField(TComponent* owner = nullptr) : TField(owner, TFieldType::ftFMTBcd) { Size = 4; }

    int Precision = 15;
};
