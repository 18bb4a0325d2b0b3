#pragma once

#include "platform/data/TUpdateStatus.h"

#include <QtGlobal>

// One row of a dataset's rows in memory with its pending change: the operation (Status),
// the values it had when read (Row, in the dataset's rows as read: they never change, so
// they are the original values of a modified or deleted row) and its current values
// (Current, in the dataset's changed rows, once they differ from those read).
struct TRecord {
    int Row = -1;           // -1 for a row inserted in memory
    int Current = -1;       // -1 while the values are those read
    quint32 ChangeSeq = 0;  // order of its first pending change; 0 while it has none
    TUpdateStatus Status = usUnmodified;
};
