#pragma once

#include "platform/TFieldDef.h"

#include <QList>
#include <QVariant>
#include <QVector>
#include <vector>

// What a provider hands a client dataset for one request: the result's field
// descriptions and a run of its rows, each holding one value per field description.
struct TDataPacket {
    QList<TFieldDef> FieldDefs;
    std::vector<QVector<QVariant>> Rows;
};
