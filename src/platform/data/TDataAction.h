#pragma once

// The answer of a client dataset's post, edit or delete error event.
// daFail lets the error leave the operation, daAbort replaces it by the silent abort
// (EAbort), daRetry runs the failed step again.
enum TDataAction : int { daFail = 0, daAbort = 1, daRetry = 2 };
