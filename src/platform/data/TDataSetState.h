#pragma once

// What a dataset is doing: closed, showing rows, changing the current row, or building a
// new row.
enum TDataSetState : int { dsInactive = 0, dsBrowse = 1, dsEdit = 2, dsInsert = 3 };
