#pragma once

// The pending change a row of a client dataset carries.
enum TUpdateStatus : unsigned char { usUnmodified = 0, usModified = 1, usInserted = 2, usDeleted = 3 };
