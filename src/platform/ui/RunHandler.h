#pragma once

#include "platform/ui/TMessageDisplay.h"

#include <utility>

// Runs one event handler at the point where the framework dispatches it. An exception that
// escapes the handler goes to the default error display (EAbort shows nothing): the rest of
// the handler is skipped and the caller goes on with its own work. Qt does not let an
// exception travel through its code, so every handler slot is called through here.
// Returns false when the handler raised.
template <class Handler>
bool RunHandler(Handler&& handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (...) {
        TMessageDisplay::ShowCurrentException();
        return false;
    }
}
