#include "platform/data/ConnectionDefaults.h"

#include "platform/system/OpenRegularFile.h"
#include "platform/system/SystemConfigDir.h"
#include "platform/system/TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QHash>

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

// The values of the section [Orbelon] of the settings file, by case-folded key, as written
// there: the text after the first "=" of a line, without the blanks at its ends; when that
// text begins and ends with a double quote, what stands between them, blanks included.
// Nothing else in a value is special. Section and key names match without regard to case;
// the first line of a key counts. Empty when the file or the section is missing.
QHash<QString, QString> readSection()
{
    QHash<QString, QString> values;
    QFile file;
    if (!OpenRegularFile(file, ConnectionDefaults::SettingsFile()))
        return values;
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
        if (!inSection || equals < 0)
            continue;
        const QString key = trimBlanks(line.left(equals)).toString().toCaseFolded();
        if (values.contains(key))
            continue;
        QStringView value = trimBlanks(line.mid(equals + 1));
        if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
            value = value.mid(1, value.size() - 2);
        values.insert(key, value.toString());
    }
    return values;
}

// The setting of key among values; fallback when the file does not hold it.
QString setting(const QHash<QString, QString>& values, const QString& key, const QString& fallback)
{
    return values.value(key.toCaseFolded(), fallback);
}

QString database(const QHash<QString, QString>& values)
{
    return setting(values, QStringLiteral("Database"), QStringLiteral("/datos/orbelon.fdb"));
}

QString userName(const QHash<QString, QString>& values)
{
    return setting(values, QStringLiteral("User_Name"), QStringLiteral("sysdba"));
}

QString password(const QHash<QString, QString>& values)
{
    return setting(values, QStringLiteral("Password"), QString());  // no password is built in
}
}

QString ConnectionDefaults::SettingsFile()
{
    return QDir(SystemConfigDir()).filePath(QStringLiteral("quelmirapv.ini"));
}

QString ConnectionDefaults::Database()
{
    return database(readSection());
}

QString ConnectionDefaults::UserName()
{
    return userName(readSection());
}

QString ConnectionDefaults::Password()
{
    return password(readSection());
}

TStrings ConnectionDefaults::Params()
{
    const QHash<QString, QString> values = readSection();  // the file is read once
    return TStrings{
        QStringLiteral("DriverName=Interbase"),
        QStringLiteral("BlobSize=-1"),
        QStringLiteral("CommitRetain=False"),
        QStringLiteral("Database=") + database(values),
        QStringLiteral("ErrorResourceFile="),
        QStringLiteral("LocaleCode=0000"),
        QStringLiteral("Password=") + password(values),
        QStringLiteral("RoleName=RoleName"),
        QStringLiteral("ServerCharSet="),
        QStringLiteral("SQLDialect=3"),
        QStringLiteral("Interbase TransIsolation=ReadCommited"),
        QStringLiteral("User_Name=") + userName(values),
        QStringLiteral("WaitOnLocks=True"),
    };
}
