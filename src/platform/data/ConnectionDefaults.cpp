#include "platform/data/ConnectionDefaults.h"

#include "platform/system/OpenRegularFile.h"
#include "platform/system/SystemConfigDir.h"
#include "platform/system/TextEncoding.h"

#include <QDir>
#include <QFile>
#include <optional>

namespace {
const QString kSection = QStringLiteral("Orbelon");

// Blanks (spaces and tabs) and the CR of a CR LF line end dropped from both ends.
QStringView trimBlanks(QStringView text)
{
    auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (!text.isEmpty() && blank(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && blank(text.back()))
        text.chop(1);
    return text;
}

// The value of key in the section [Orbelon] of the settings file, as written there: the
// text after the first "=" of its line, without the blanks at its ends; when that text
// begins and ends with a double quote, what stands between them, blanks included. Nothing
// else in a value is special. Section and key names match without regard to case; the
// first line of the key counts. nullopt when the file, the section or the key is missing.
std::optional<QString> readSetting(const QString& key)
{
    QFile file;
    if (!OpenRegularFile(file, ConnectionDefaults::SettingsFile()))
        return std::nullopt;
    bool inSection = false;
    bool first = true;
    while (!file.atEnd()) {
        QByteArray bytes = file.readLine();
        if (first && bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        first = false;
        const QString decoded = TextEncoding::fromUtf8OrWindows1252(bytes);  // a line at a time
        const QStringView line = trimBlanks(decoded);
        if (line.isEmpty() || line.front() == u';' || line.front() == u'#')
            continue;
        if (line.front() == u'[') {
            const qsizetype close = line.indexOf(u']');
            const QStringView name = trimBlanks(close < 0 ? line.mid(1) : line.mid(1, close - 1));
            inSection = name.compare(kSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inSection || equals < 0 || trimBlanks(line.left(equals)).compare(key, Qt::CaseInsensitive) != 0)
            continue;
        QStringView value = trimBlanks(line.mid(equals + 1));
        if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
            value = value.mid(1, value.size() - 2);
        return value.toString();
    }
    return std::nullopt;
}

QString setting(const QString& key, const QString& fallback)
{
    return readSetting(key).value_or(fallback);
}
}

QString ConnectionDefaults::SettingsFile()
{
    return QDir(SystemConfigDir()).filePath(QStringLiteral("quelmirapv.ini"));
}

QString ConnectionDefaults::Database()
{
    return setting(QStringLiteral("Database"), QStringLiteral("/datos/orbelon.fdb"));
}

QString ConnectionDefaults::UserName()
{
    return setting(QStringLiteral("User_Name"), QStringLiteral("sysdba"));
}

QString ConnectionDefaults::Password()
{
    return setting(QStringLiteral("Password"), QString());
}

TStrings ConnectionDefaults::Params()
{
    return TStrings{
        QStringLiteral("DriverName=Interbase"),
        QStringLiteral("BlobSize=-1"),
        QStringLiteral("CommitRetain=False"),
        QStringLiteral("Database=") + Database(),
        QStringLiteral("ErrorResourceFile="),
        QStringLiteral("LocaleCode=0000"),
        QStringLiteral("Password=") + Password(),
        QStringLiteral("RoleName=RoleName"),
        QStringLiteral("ServerCharSet="),
        QStringLiteral("SQLDialect=3"),
        QStringLiteral("Interbase TransIsolation=ReadCommited"),
        QStringLiteral("User_Name=") + UserName(),
        QStringLiteral("WaitOnLocks=True"),
    };
}
