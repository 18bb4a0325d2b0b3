#pragma once

#include "platform/data/TFieldDef.h"
#include "platform/data/TUpdateKind.h"

#include <QList>
#include <QVariant>
#include <QVector>
#include <vector>

// The pending changes a client dataset hands its provider to write, one row per changed
// row in the order the changes were first made. The provider marks the rows it wrote, what
// the database made of them, and whether the save's transaction was committed.
struct TDeltaPacket {
    struct Row {
        TUpdateKind UpdateKind = ukModify;
        QVector<QVariant> OldValues;  // as the row was read (empty for an inserted row)
        QVector<QVariant> NewValues;  // as the row is now (empty for a deleted row)
        bool Written = false;         // set by the provider
        // Set by the provider for a written insertion or modification: every column as the
        // database made the row (its triggers and defaults included); empty when unknown.
        QVector<QVariant> StoredValues;
    };

    QList<TFieldDef> FieldDefs;
    std::vector<Row> Rows;
    bool Committed = false;           // set by the provider
};
