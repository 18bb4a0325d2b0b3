#pragma once

// The data types a field or a server-side column can have. Values travel as QVariant
// (see TFieldDef.h for the mapping of each type).
enum class TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftLargeint,
    ftFloat,
    ftFMTBcd,
    ftDate,
    ftTime,
    ftTimeStamp,
    ftBlob,
    ftMemo,
    ftBoolean
};
