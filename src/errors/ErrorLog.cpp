#include "errors/ErrorLog.h"

#include "platform/LongTime.h"
#include "platform/ShortDate.h"
#include "platform/TextEncoding.h"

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
        QFile file(path);
        // Whether the file can be read alone decides between adding to it and starting it.
        const bool readable = file.open(QIODevice::ReadOnly);
        file.close();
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
