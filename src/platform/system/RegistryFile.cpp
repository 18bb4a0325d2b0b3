#include "platform/system/RegistryFile.h"

#include "platform/system/OpenRegularFile.h"
#include "platform/system/TextEncoding.h"

#include <QFile>
#include <QStringDecoder>
#include <optional>
#include <utility>

namespace {
const QString kVersion5Header = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kVersion4Header = QStringLiteral("REGEDIT4");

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

// Matches a section's key name against a key's normalised name: 0 when unrelated, 1 when it
// is that key, 2 when it is a key below it.
int matchKey(QStringView name, const QString& key)
{
    // Exports write names without empty components; others are normalised first.
    if (name.startsWith(u'\\') || name.endsWith(u'\\') || name.contains(u"\\\\"))
        return matchKey(RegistryFile::NormalisedKey(name.toString()), key);
    if (name.size() < key.size() || name.left(key.size()).compare(key, Qt::CaseInsensitive) != 0)
        return 0;
    if (name.size() == key.size())
        return 1;
    return name.at(key.size()) == u'\\' ? 2 : 0;
}

// The text of an export as it is read, block by block. Windows writes version 5 as
// UTF-16LE with a byte-order mark; a version-5 file without a mark is taken as UTF-8, and a
// REGEDIT4 file is 8-bit Windows-1252.
class ExportText {
public:
    explicit ExportText(QFile& file) : file_(file)
    {
        QByteArray start = file_.read(kBlock);
        if (start.startsWith("\xFF\xFE")) {
            decoder_.emplace(QStringConverter::Utf16LE);
            start.remove(0, 2);
        } else if (start.startsWith(kVersion4Header.toLatin1())) {
            windows1252_ = true;
        } else {
            if (start.startsWith("\xEF\xBB\xBF"))
                start.remove(0, 3);
            decoder_.emplace(QStringConverter::Utf8);
        }
        append(start);
    }

    // The next line without its LF, in next; false at the end of the file, or when a line
    // grows longer than the limit set. hasNext tells whether another line follows (the text
    // after the last LF, possibly empty, is the last line).
    bool NextLine(QString& next, bool& hasNext)
    {
        for (;;) {
            const qsizetype lf = pending_.indexOf(u'\n', from_);
            if (lf >= 0) {
                next = pending_.mid(from_, lf - from_);
                from_ = lf + 1;
                hasNext = true;
                return true;
            }
            if (limit_ >= 0 && pending_.size() - from_ > limit_)
                return false;
            if (ended_) {
                if (done_)
                    return false;
                done_ = true;
                next = pending_.mid(from_);
                hasNext = false;
                return true;
            }
            pending_.remove(0, from_);
            from_ = 0;
            const QByteArray block = file_.read(kBlock);
            if (block.isEmpty())
                ended_ = true;
            append(block);
        }
    }

    // The longest line NextLine returns; -1 for no limit.
    void SetLineLimit(qsizetype limit) { limit_ = limit; }

private:
    static constexpr qint64 kBlock = 1 << 20;

    void append(const QByteArray& bytes)
    {
        if (windows1252_)
            pending_ += TextEncoding::fromWindows1252(bytes);
        else
            pending_ += decoder_->decode(bytes);
    }

    QFile& file_;
    qsizetype limit_ = -1;
    std::optional<QStringDecoder> decoder_;
    bool windows1252_ = false;
    QString pending_;
    qsizetype from_ = 0;
    bool ended_ = false;
    bool done_ = false;
};
}

QVector<RegistryFile::Key> RegistryFile::ReadKeys(const QString& path, const QStringList& keys)
{
    QVector<Key> found(keys.size());
    QStringList wanted;
    for (const QString& key : keys)
        wanted.append(NormalisedKey(key));
    QFile file;
    if (!OpenRegularFile(file, path))
        return found;

    ExportText text(file);
    // Only blanks and comments may stand before the header, in lines of their own: a file
    // whose first line runs on and on is no export.
    text.SetLineLimit(1 << 16);
    bool headerSeen = false;
    bool unicode = false;     // version 5: binary text values hold UTF-16LE
    int current = -1;         // the wanted key whose section is being read; -1 for none
    bool continuing = false;  // the line goes on with the logical line that the last began
    QString logical;          // that logical line, when it is a value line of a wanted key
    QString line;
    QString joined;
    bool hasNext = false;
    while (text.NextLine(line, hasNext)) {
        const QStringView stripped = QStringView(line).trimmed();
        // Long binary values go on over several lines, each but the last ending in "\".
        // Only the value lines of a wanted key are put together; of the others only their
        // end is looked for.
        const bool goesOn = stripped.endsWith(u'\\') && hasNext;
        QStringView entry;
        if (continuing) {
            continuing = goesOn;
            if (current < 0)
                continue;
            logical += stripped;
            if (continuing) {
                logical.chop(1);
                continue;
            }
            joined = std::exchange(logical, QString());
            entry = QStringView(joined).trimmed();
        } else {
            const bool sectionOrComment = stripped.startsWith(u'[') || stripped.startsWith(u';');
            continuing = goesOn && !sectionOrComment && headerSeen;
            if (continuing) {
                if (current >= 0)
                    logical = stripped.chopped(1).toString();
                continue;
            }
            entry = stripped;
        }

        if (entry.isEmpty() || entry.startsWith(u';'))
            continue;
        if (!headerSeen) {
            if (entry != kVersion5Header && entry != kVersion4Header)
                return found;  // not a registry export: it holds no keys
            headerSeen = true;
            unicode = entry == kVersion5Header;
            text.SetLineLimit(-1);
            continue;
        }
        if (entry.startsWith(u'[')) {
            const qsizetype close = entry.lastIndexOf(u']');
            const QStringView name = close > 0 ? entry.mid(1, close - 1) : QStringView();
            current = -1;
            if (name.isEmpty() || name.startsWith(u'-'))
                continue;  // malformed, or a key to delete: its lines add nothing
            for (int i = 0; i < wanted.size(); ++i) {
                const int match = matchKey(name, wanted.at(i));
                if (match != 0)
                    found[i].exists = true;  // importing a key creates every key above it
                if (match == 1)
                    current = i;
            }
        } else if (current >= 0) {
            parseValueLine(entry.toString(), unicode, found[current].values);
        }
    }
    return found;
}

QString RegistryFile::NormalisedKey(const QString& path)
{
    return path.split(u'\\', Qt::SkipEmptyParts).join(u'\\').toCaseFolded();
}

void RegistryFile::parseValueLine(const QString& line, bool unicode, Values& values)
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
        value.dataSize = (value.text.size() + 1) * (unicode ? 2 : 1);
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
            value.text = unicode ? decodeUtf16Le(bytes) : TextEncoding::fromWindows1252(bytes);
    } else {
        return;
    }
    values.insert(key, value);
}
