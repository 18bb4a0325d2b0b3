#pragma once

#include "platform/system/Exception.h"

// The silent abort: ends the running handler, and the default error display shows nothing.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};
