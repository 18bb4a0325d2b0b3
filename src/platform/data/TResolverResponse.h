#pragma once

// The answer of a provider's update error event for a row that could not be written.
// rrSkip and rrAbort count the error (rrAbort also ends the apply), rrMerge and rrApply
// write the row again, rrIgnore neither counts nor reports it.
enum TResolverResponse : int { rrSkip = 0, rrAbort = 1, rrMerge = 2, rrApply = 3, rrIgnore = 4 };
