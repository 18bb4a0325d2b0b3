/*
 * Reads the installation's default database, user name and password from quelmirapv.ini in the
 * system configuration directory, and builds the company connection's parameter lines from them.
 * Each getter opens the file again through setting, so a change to the file shows on the next
 * call. Params reads all three settings while it builds its lines.
 */
#include "platform/ConnectionDefaults.h"

#include "platform/SystemConfigDir.h"

#include <QDir>
#include <QSettings>

namespace {
QString setting(const QString& key, const QString& fallback)
{
    // The file is opened anew on every call. A missing file or key yields the fallback passed in.
    QSettings settings(ConnectionDefaults::SettingsFile(), QSettings::IniFormat);
    // The keys live in the [Orbelon] section, so "Database" is read as "Orbelon/Database".
    const QVariant value = settings.value(QStringLiteral("Orbelon/") + key, fallback);
    // An unquoted value with commas reads as a list: it is one text here.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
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
    // The three read values are appended exactly as read. An empty password gives the line
    // "Password=".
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
