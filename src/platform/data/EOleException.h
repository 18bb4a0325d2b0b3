#pragma once

#include "platform/system/Exception.h"

// An error raised on a provider's side while a client dataset opened, fetched, applied
// or reset, as the client dataset's caller receives it: the original text less its
// trailing blanks, control characters and periods.
class EOleException : public Exception {
public:
    explicit EOleException(const QString& message) : Exception(Trimmed(message)) {}

    // The text less trailing characters up to blank (control characters included) and ".".
    static QString Trimmed(const QString& message)
    {
        int n = message.size();
        while (n > 0 && (message.at(n - 1) <= QLatin1Char(' ') || message.at(n - 1) == QLatin1Char('.')))
            --n;
        return message.left(n);
    }
};
