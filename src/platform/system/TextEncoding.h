#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the 8-bit text of the files and registry values the tool shares with the
// ERP installation. Every byte maps to one character and back: the five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same
// number, so any byte string survives a round trip.
namespace TextEncoding {
QString fromWindows1252(const QByteArray& bytes);
// Characters outside the code page become "?".
QByteArray toWindows1252(const QString& text);
// Bytes whose encoding is not told: UTF-8 when they are valid UTF-8, otherwise Windows-1252
// (text in a one-byte code page is almost never valid UTF-8 unless it is plain ASCII).
QString fromUtf8OrWindows1252(const QByteArray& bytes);
}
