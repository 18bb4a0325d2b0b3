#include "platform/RegistryFile.h"

#include "platform/OpenRegularFile.h"
#include "platform/TextEncoding.h"

#include <QFile>
#include <QStringDecoder>

namespace {
const QString kVersion5Header = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kVersion4Header = QStringLiteral("REGEDIT4");

// The file's text. Windows writes version 5 as UTF-16LE with a byte-order mark; a version-5
// file without a mark is taken as UTF-8, and a REGEDIT4 file is 8-bit Windows-1252.
QString decodeFile(const QByteArray& raw)
{
    if (raw.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE)(raw.mid(2));
    if (raw.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(raw.mid(3));
    if (raw.startsWith(kVersion4Header.toLatin1()))
        return TextEncoding::fromWindows1252(raw);
    return QString::fromUtf8(raw);
}

// Reads a quoted text starting at line[pos] == '"', where "\\" stands for a backslash and
// "\"" for a quote; any other backslash is kept as it stands. Leaves pos after the closing
// quote. False when the quote is not closed.
bool readQuoted(const QString& line, qsizetype& pos, QString& out)
{
    out.clear();
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line.at(pos);
        if (c == u'"') {
            ++pos;
            return true;
        }
        if (c == u'\\' && pos + 1 < line.size() && (line.at(pos + 1) == u'\\' || line.at(pos + 1) == u'"'))
            ++pos;
        out.append(line.at(pos));
    }
    return false;
}

// Comma-separated bytes in hexadecimal ("00,4a,ff"); blanks around them are allowed.
bool parseHexBytes(const QString& text, QByteArray& bytes)
{
    bytes.clear();
    for (const QString& item : text.split(u',', Qt::SkipEmptyParts)) {
        const QString digits = item.trimmed();
        bool ok = false;
        const uint b = digits.toUInt(&ok, 16);
        if (!ok || digits.size() > 2)
            return false;
        bytes.append(static_cast<char>(b));
    }
    return true;
}

QString decodeUtf16Le(const QByteArray& bytes)
{
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(static_cast<char16_t>(static_cast<uchar>(bytes.at(i)) | static_cast<uchar>(bytes.at(i + 1)) << 8)));
    return text;
}
}

RegistryFile RegistryFile::Load(const QString& path)
{
    RegistryFile file;
    QFile f;
    if (OpenRegularFile(f, path))
        file.parse(decodeFile(f.readAll()));
    return file;
}

QString RegistryFile::NormalisedKey(const QString& path)
{
    return path.split(u'\\', Qt::SkipEmptyParts).join(u'\\').toCaseFolded();
}

bool RegistryFile::HasKey(const QString& path) const
{
    const QString key = NormalisedKey(path);
    if (keys_.contains(key))
        return true;
    // Importing a key creates every key above it.
    const QString below = key + u'\\';
    for (const QString& k : keys_)
        if (k.startsWith(below))
            return true;
    return false;
}

RegistryFile::Values RegistryFile::KeyValues(const QString& path) const
{
    return values_.value(NormalisedKey(path));
}

void RegistryFile::parse(const QString& text)
{
    bool headerSeen = false;
    Values* current = nullptr;  // values of the section being read; null outside one
    QString logical;
    const QStringList lines = text.split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        logical += logical.isEmpty() ? line : line.trimmed();
        // Long binary values go on over several lines, each but the last ending in "\".
        if (logical.endsWith(u'\\') && !logical.startsWith(u'[') && !logical.startsWith(u';') && n + 1 < lines.size()) {
            logical.chop(1);
            continue;
        }
        const QString entry = logical.trimmed();
        logical.clear();
        if (entry.isEmpty() || entry.startsWith(u';'))
            continue;
        if (!headerSeen) {
            if (entry != kVersion5Header && entry != kVersion4Header)
                return;  // not a registry export: it holds no keys
            headerSeen = true;
            unicode_ = entry == kVersion5Header;
            continue;
        }
        if (entry.startsWith(u'[')) {
            const qsizetype close = entry.lastIndexOf(u']');
            const QString name = close > 0 ? entry.mid(1, close - 1) : QString();
            current = nullptr;
            if (name.isEmpty() || name.startsWith(u'-'))
                continue;  // malformed, or a key to delete: its lines add nothing
            const QString key = NormalisedKey(name);
            keys_.insert(key);
            current = &values_[key];
        } else if (current) {
            parseValueLine(entry, *current);
        }
    }
}

void RegistryFile::parseValueLine(const QString& line, Values& values) const
{
    qsizetype pos = 0;
    QString name;
    if (line.startsWith(u'@'))
        pos = 1;
    else if (!line.startsWith(u'"') || !readQuoted(line, pos, name))
        return;
    const QString rest = line.mid(pos).trimmed();
    if (!rest.startsWith(u'='))
        return;
    const QString data = rest.mid(1).trimmed();
    const QString key = name.toCaseFolded();

    if (data == u"-") {  // a value to delete
        values.remove(key);
        return;
    }
    Value value;
    if (data.startsWith(u'"')) {
        qsizetype end = 0;
        if (!readQuoted(data, end, value.text) || end != data.size())
            return;
        value.isText = true;
        value.dataSize = (value.text.size() + 1) * (unicode_ ? 2 : 1);
    } else if (data.startsWith(u"dword:", Qt::CaseInsensitive)) {
        const QString digits = data.mid(6).trimmed();
        bool ok = false;
        digits.toUInt(&ok, 16);
        if (!ok || digits.size() > 8)
            return;
        value.dataSize = 4;
    } else if (data.startsWith(u"hex", Qt::CaseInsensitive)) {
        const qsizetype colon = data.indexOf(u':');
        if (colon < 0)
            return;
        const QString kind = data.left(colon).mid(3);  // "" or "(N)"
        uint type = 3;  // REG_BINARY
        if (!kind.isEmpty()) {
            bool ok = false;
            if (!kind.startsWith(u'(') || !kind.endsWith(u')'))
                return;
            type = kind.mid(1, kind.size() - 2).toUInt(&ok, 16);
            if (!ok)
                return;
        }
        QByteArray bytes;
        if (!parseHexBytes(data.mid(colon + 1), bytes))
            return;
        value.dataSize = bytes.size();
        value.isText = type == 1 || type == 2;  // REG_SZ, REG_EXPAND_SZ
        if (value.isText)
            value.text = unicode_ ? decodeUtf16Le(bytes) : TextEncoding::fromWindows1252(bytes);
    } else {
        return;
    }
    values.insert(key, value);
}
