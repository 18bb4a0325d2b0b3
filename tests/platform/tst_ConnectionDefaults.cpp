/*
 * Checks where ConnectionDefaults finds its settings file and the connection parameters it builds.
 * The file comes from the first non-empty entry of XDG_CONFIG_DIRS, with /etc/xdg as the fallback.
 * Each test sets that variable just before calling the static accessors, so the accessors must
 * read it at each call. Without a file the thirteen parameters are fixed defaults. With a file,
 * its Orbelon section replaces the database, user name and password entries in place.
 */
#include "platform/ConnectionDefaults.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_ConnectionDefaults : public QObject {
    Q_OBJECT

private slots:
    void settingsFileLocation_data();
    void settingsFileLocation();
    void absentSettings();
    void configuredSettings();
};

void tst_ConnectionDefaults::settingsFileLocation_data()
{
    QTest::addColumn<QByteArray>("dirs");
    QTest::addColumn<QString>("file");
    QTest::newRow("unset") << QByteArray() << "/etc/xdg/quelmirapv.ini";
    QTest::newRow("first of several") << QByteArray("/opt/demo/etc:/etc/xdg") << "/opt/demo/etc/quelmirapv.ini";
    QTest::newRow("empty entries are passed over, as for the registry file") << QByteArray(":/opt/demo/etc") << "/opt/demo/etc/quelmirapv.ini";
    QTest::newRow("only empty entries") << QByteArray("::") << "/etc/xdg/quelmirapv.ini";
}

void tst_ConnectionDefaults::settingsFileLocation()
{
    QFETCH(QByteArray, dirs);
    QFETCH(QString, file);
    // A null array means the variable is unset, which differs from an empty value; the unset row
    // expects the /etc/xdg fallback.
    if (dirs.isNull())
        qunsetenv("XDG_CONFIG_DIRS");
    else
        qputenv("XDG_CONFIG_DIRS", dirs);
    QCOMPARE(ConnectionDefaults::SettingsFile(), file);
}

void tst_ConnectionDefaults::absentSettings()
{
    QTemporaryDir dir;
    // The only config directory is empty, so no settings file is found and every default applies.
    qputenv("XDG_CONFIG_DIRS", dir.path().toLocal8Bit());
    QVERIFY(ConnectionDefaults::Database().endsWith(QLatin1String("orbelon.fdb")));
    QCOMPARE(ConnectionDefaults::UserName(), QStringLiteral("sysdba"));
    QCOMPARE(ConnectionDefaults::Password(), QString());

    // The order matters as well as the entries. The database entry reuses Database(), so the test
    // does not depend on where the default file lies, only on its name.
    const QStringList expected{
        "DriverName=Interbase", "BlobSize=-1", "CommitRetain=False", "Database=" + ConnectionDefaults::Database(),
        "ErrorResourceFile=", "LocaleCode=0000", "Password=", "RoleName=RoleName", "ServerCharSet=",
        "SQLDialect=3", "Interbase TransIsolation=ReadCommited", "User_Name=sysdba", "WaitOnLocks=True"};
    QCOMPARE(QStringList(ConnectionDefaults::Params()), expected);
}

void tst_ConnectionDefaults::configuredSettings()
{
    QTemporaryDir dir;
    QFile ini(dir.filePath("quelmirapv.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The password is quoted and holds an equals sign, a comma and a semicolon. The expected
    // parameter shows it unquoted and whole, so the reader must strip the quotes and must not
    // split on those characters.
    ini.write("[Orbelon]\nDatabase=/srv/demo/datos/001/orbelon.fdb\nUser_Name=CAJERO\nPassword=\"s3cr=t,x;y\"\n");
    ini.close();
    // The temporary directory comes first, so its file wins over any file under /etc/xdg.
    qputenv("XDG_CONFIG_DIRS", (dir.path() + ":/etc/xdg").toLocal8Bit());

    const TStrings params = ConnectionDefaults::Params();
    QCOMPARE(params.size(), 13);
    QCOMPARE(params.at(3), QStringLiteral("Database=/srv/demo/datos/001/orbelon.fdb"));
    QCOMPARE(params.at(6), QStringLiteral("Password=s3cr=t,x;y"));
    QCOMPARE(params.at(11), QStringLiteral("User_Name=CAJERO"));
    // The lookup by name ignores case, since the stored entry is spelled Password.
    QCOMPARE(params.Values("password"), QStringLiteral("s3cr=t,x;y"));
}

QTEST_GUILESS_MAIN(tst_ConnectionDefaults)
#include "tst_ConnectionDefaults.moc"
