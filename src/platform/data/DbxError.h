#pragma once

#include <QString>

// The texts of the errors a connection raises, in the forms the rest of the tool reads:
// a code of the data-access layer's own (1 to 100) gives "dbExpress Error: <its text>";
// a message of the server or its client gives "SQL Server Error: <message>" (so the
// server's text starts at position 19); both together are joined by CR LF.
namespace DbxError {

// The layer's code for a refused login, text "[0x0015]: Connection failed".
constexpr int ConnectionFailed = 0x15;

// The text for status code (the layer's code, or the server's own error code for a
// refused statement) and the server's message. When neither gives a text, the previous
// error's text when there is one, else "dbExpress Error: Unknown Error Code '<code>'".
QString Text(long code, const QString& serverMessage, const QString& previousError);

}
