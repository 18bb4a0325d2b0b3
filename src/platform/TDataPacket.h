#pragma once

#include "platform/TFieldDef.h"
#include "platform/TRowStore.h"

#include <QList>

// What a provider hands a client dataset for one request: the result's field
// descriptions and a run of its rows, laid out for those fields.
struct TDataPacket {
    QList<TFieldDef> FieldDefs;
    TRowStore Rows;
};
