#include "errors/ErrorLog.h"

#include "platform/system/LongTime.h"
#include "platform/system/OpenRegularFile.h"
#include "platform/system/ShortDate.h"
#include "platform/system/TextEncoding.h"

#include <QFile>

QByteArray ErrorLog::Entry(const QDateTime& moment, const QString& user, const QString& message)
{
    const QString line = DateToStr(moment.date()) + u',' + TimeToStr(moment.time()) + u',' + user + u',' + message;
    return TextEncoding::toWindows1252(line) + "\r\n";
}

void ErrorLog::Append(const QString& path, const QString& user, const QString& message) noexcept
{
    try {
        const QByteArray entry = Entry(QDateTime::currentDateTime(), user, message);
        // Whether the file can be read alone decides between adding to it and starting it.
        QFile probe;
        const bool readable = OpenRegularFile(probe, path);
        probe.close();
        // A named pipe or a device can be neither started anew nor added to: opening one
        // for writing would wait for a reader. The entry is lost, as when the log cannot be
        // written.
        if (!readable && IsSpecialFile(path))
            return;
        QFile file(path);
        const QIODevice::OpenMode mode =
            readable ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate;
        if (!file.open(mode))
            return;
        file.write(entry);
        file.close();
    } catch (...) {
        // Logging must never stand in the way of reporting the error itself.
    }
}
