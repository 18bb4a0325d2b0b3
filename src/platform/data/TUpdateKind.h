#pragma once

// The kind of a pending change of a row.
enum TUpdateKind : int { ukModify = 0, ukInsert = 1, ukDelete = 2 };
