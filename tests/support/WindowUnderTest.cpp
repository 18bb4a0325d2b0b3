/*
 * Reads the whole error log, giving empty bytes when it cannot open.
 */
#include "support/WindowUnderTest.h"

#include <QFile>

QByteArray WindowUnderTest::Log() const
{
    QFile file(LogPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
