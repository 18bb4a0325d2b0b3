#include "startup/InstallationFiles.h"

#include "platform/system/OpenRegularFile.h"
#include "platform/system/TextEncoding.h"

#include <QFile>

namespace {
// The whole file as it was when opened: exactly as many bytes as its size then, fewer
// when a read fails part way. nullopt when it cannot be opened or is not a regular file.
std::optional<QByteArray> readWhole(const QString& path)
{
    QFile file;
    if (!OpenRegularFile(file, path))
        return std::nullopt;
    return file.read(file.size());
}

QByteArray upToNul(QByteArray bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return bytes;
}
}

QString InstallationFiles::Path(const QString& directory, const QString& name)
{
    return directory + u'/' + name;
}

QStringList InstallationFiles::ReadServerList(const QString& path)
{
    QStringList entries;
    const std::optional<QByteArray> bytes = readWhole(path);
    if (!bytes)
        return entries;
    QByteArray line;
    for (qsizetype i = 0; i < bytes->size(); ++i) {
        const char c = bytes->at(i);
        if (c == '\r' || c == '\n') {
            entries.append(TextEncoding::fromWindows1252(upToNul(line)));
            line.clear();
            if (c == '\r')
                ++i;  // the byte after a CR is part of the line end, whatever it is
        } else {
            line.append(c);
        }
    }
    return entries;
}

std::optional<QString> InstallationFiles::ReadDatabaseLocation(const QString& path)
{
    const std::optional<QByteArray> bytes = readWhole(path);
    if (!bytes)
        return std::nullopt;
    const qsizetype keep = qMax<qsizetype>(bytes->size() - 2, 0);
    return TextEncoding::fromWindows1252(upToNul(*bytes).left(keep));
}
