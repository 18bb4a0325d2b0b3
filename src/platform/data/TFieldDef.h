#pragma once

#include "platform/data/TFieldType.h"

#include <QString>

// Description of one column of a result or one parameter of a statement.
//
// Size: for ftFMTBcd the scale (number of decimals), for ftString the length in
// characters, 0 otherwise. Precision: for ftFMTBcd the number of digits, 0 otherwise.
//
// Values are QVariant: null is an invalid QVariant(); ftSmallint/ftInteger -> int;
// ftLargeint -> qint64; ftFMTBcd -> qint64 count of 10^-Size units (a NUMERIC(15,4)
// value 12.3456 is 123456); ftFloat -> double; ftDate -> QDate; ftTime -> QTime;
// ftTimeStamp -> QDateTime; ftString/ftMemo -> QString; ftBlob -> QByteArray;
// ftBoolean -> bool.
struct TFieldDef {
    QString Name;
    TFieldType DataType = TFieldType::ftUnknown;
    int Size = 0;
    int Precision = 0;
    bool Required = false;
};
