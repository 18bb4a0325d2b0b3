#pragma once

#include "platform/system/Exception.h"

// Raised by TRegistry when a value cannot be read as asked (for instance a number read as
// text).
class ERegistryException : public Exception {
public:
    using Exception::Exception;
};
