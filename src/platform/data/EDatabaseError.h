#pragma once

#include "platform/system/Exception.h"

// An error of the data-access layer or of the database server. The message is the text
// shown to the user; a server's refusal reads "SQL Server Error: " followed by the
// server's own message (the server's text starts at position 19, 1-based).
class EDatabaseError : public Exception {
public:
    explicit EDatabaseError(QString message) : Exception(std::move(message)) {}
};
