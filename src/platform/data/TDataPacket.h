#pragma once

#include "platform/data/TFieldDef.h"
#include "platform/data/TRowStore.h"

#include <QList>

// What a provider hands a client dataset for one request: the result's field
// descriptions and a run of its rows, laid out for those fields.
struct TDataPacket {
    QList<TFieldDef> FieldDefs;
    TRowStore Rows;
};
