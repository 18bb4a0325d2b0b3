#pragma once

#include "platform/TUpdateStatus.h"

#include <QVariant>
#include <QVector>

// One row of a dataset's rows in memory with its pending change: the operation (Status),
// the values it had when read (Original, kept from its first modification or its
// deletion on) and its current values.
struct TRecord {
    QVector<QVariant> Values;
    QVector<QVariant> Original;
    quint32 ChangeSeq = 0;  // order of its first pending change; 0 while it has none
    TUpdateStatus Status = usUnmodified;
};
