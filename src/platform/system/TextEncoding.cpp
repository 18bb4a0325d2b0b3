/*
 * Converts between bytes and text one byte per character: bytes 0x80 to 0x9F go through kHigh,
 * every other byte equals its code point, and encoding reverses this through a hash built on first
 * use.
 */
#include "platform/system/TextEncoding.h"

#include <QHash>
#include <QStringDecoder>

namespace {
// Characters of the bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

const QHash<char16_t, char>& reverseHigh()
{
    // Built once, on the first call; it inverts kHigh so that each of its 32 characters finds its
    // byte.
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        for (int i = 0; i < 32; ++i)
            t.insert(kHigh[i], static_cast<char>(0x80 + i));
        return t;
    }();
    return table;
}
}

QString TextEncoding::fromWindows1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text.append(QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b)));
    }
    return text;
}

QByteArray TextEncoding::toWindows1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        // ASCII and 0xA0 to 0xFF pass through unchanged, so é (0xE9) becomes byte 0xE9; all other
        // characters, 0x80 to 0x9F included, are looked up in the hash.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.append(static_cast<char>(u));
        } else {
            auto it = reverseHigh().constFind(u);
            bytes.append(it != reverseHigh().constEnd() ? *it : '?');
        }
    }
    return bytes;
}

QString TextEncoding::fromUtf8OrWindows1252(const QByteArray& bytes)
{
    // The whole array is decoded in one call, so any invalid sequence sends the entire input to
    // Windows-1252, not just the bad bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? fromWindows1252(bytes) : text;
}
