#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The error log "ERRORES.TXT" of the ERP installation directory: one entry for each
// database error that the window handles, added at the end. 8-bit Windows-1252 text with
// no header, quoting or escaping.
class ErrorLog {
public:
    // The entry for an error at moment: the date (short date text), ",", the time (long
    // time text), ",", the user name, ",", the message as it came, CR LF. A comma or a line
    // break in the user name or the message is written as it stands.
    static QByteArray Entry(const QDateTime& moment, const QString& user, const QString& message);

    // Adds the entry for an error now to the file at path. When the file cannot be opened
    // for reading it is created anew (an existing one is emptied); otherwise the entry goes
    // at its end. The file is closed again before returning. A path that is not a regular
    // file (a named pipe, a device, a folder) is never opened. Never throws and reports
    // nothing: an entry that cannot be written is lost.
    static void Append(const QString& path, const QString& user, const QString& message) noexcept;
};
