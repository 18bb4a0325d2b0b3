/*
 * Composes a connection error's text: the layer's own text for a known code from 1 to 100, then
 * the server's message, and a fallback only when both give nothing.
 */
#include "platform/data/DbxError.h"

namespace DbxError {

namespace {
QString codeText(long code)
{
    switch (code) {
    case ConnectionFailed:
        return QStringLiteral("[0x0015]: Connection failed");
    default:
        return QString();
    }
}
}

QString Text(long code, const QString& serverMessage, const QString& previousError)
{
    QString text;
    if (code >= 1 && code <= 100) {
        const QString own = codeText(code);
        if (!own.isEmpty())
            text = QStringLiteral("dbExpress Error: ") + own;
    }
    if (!serverMessage.isEmpty()) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        text += QStringLiteral("SQL Server Error: ") + serverMessage;
    }
    // Example: code 5 with no server message and no previous error has no text of its own, so the
    // result is "dbExpress Error: Unknown Error Code '5'".
    if (text.isEmpty())
        text = previousError.isEmpty()
            ? QStringLiteral("dbExpress Error: Unknown Error Code '%1'").arg(code)
            : previousError;
    return text;
}

}
