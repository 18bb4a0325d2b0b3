/*
 * Checks where ConnectionDefaults looks for its settings file and what it reads from it. Each test
 * sets XDG_CONFIG_DIRS, mostly to a QTemporaryDir holding a quelmirapv.ini written byte for byte,
 * and then calls the static readers. The readers take the environment as it stands at each call,
 * so every test or row can point them somewhere new. The [Orbelon] section supplies the database,
 * user name and password. Anything it lacks falls back to a default: sysdba, an empty password, or
 * a path ending in orbelon.fdb. The rows of valuesAreReadAsWritten pin the parsing rules for
 * quotes, comments, case, repeated keys, line ends and encodings.
 */
#include "platform/data/ConnectionDefaults.h"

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
    void valuesAreReadAsWritten_data();
    void valuesAreReadAsWritten();
};

void tst_ConnectionDefaults::settingsFileLocation_data()
{
    QTest::addColumn<QByteArray>("dirs");
    QTest::addColumn<QString>("file");
    // With the variable unset, the file is looked for in /etc/xdg.
    QTest::newRow("unset") << QByteArray() << "/etc/xdg/quelmirapv.ini";
    QTest::newRow("first of several") << QByteArray("/opt/demo/etc:/etc/xdg") << "/opt/demo/etc/quelmirapv.ini";
    // An empty entry before the first colon is skipped, and the next entry is used.
    QTest::newRow("empty entries are passed over, as for the registry file") << QByteArray(":/opt/demo/etc") << "/opt/demo/etc/quelmirapv.ini";
    // A list made only of empty entries is treated like an unset variable.
    QTest::newRow("only empty entries") << QByteArray("::") << "/etc/xdg/quelmirapv.ini";
}

void tst_ConnectionDefaults::settingsFileLocation()
{
    QFETCH(QByteArray, dirs);
    QFETCH(QString, file);
    // QByteArray() is null, which marks the row that unsets the variable; a row with an empty but
    // non-null value would set it instead.
    if (dirs.isNull())
        qunsetenv("XDG_CONFIG_DIRS");
    else
        qputenv("XDG_CONFIG_DIRS", dirs);
    QCOMPARE(ConnectionDefaults::SettingsFile(), file);
}

void tst_ConnectionDefaults::absentSettings()
{
    // An empty directory holds no settings file, so every value comes from its default.
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_DIRS", dir.path().toLocal8Bit());
    QVERIFY(ConnectionDefaults::Database().endsWith(QLatin1String("orbelon.fdb")));
    QCOMPARE(ConnectionDefaults::UserName(), QStringLiteral("sysdba"));
    QCOMPARE(ConnectionDefaults::Password(), QString());

    // Thirteen parameters in a fixed order. The Database entry carries the same path that Database
    // returns, and the password is empty.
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
    // The quoted password holds an equals sign, a comma and a semicolon; the quotes are dropped
    // and everything between them is kept.
    ini.write("[Orbelon]\nDatabase=/srv/demo/datos/001/orbelon.fdb\nUser_Name=CAJERO\nPassword=\"s3cr=t,x;y\"\n");
    ini.close();
    // The temporary directory comes first, and its file supplies the values; /etc/xdg follows it
    // in the list.
    qputenv("XDG_CONFIG_DIRS", (dir.path() + ":/etc/xdg").toLocal8Bit());

    const TStrings params = ConnectionDefaults::Params();
    // Indices 3, 6 and 11 are the Database, Password and User_Name places in the order shown by
    // absentSettings.
    QCOMPARE(params.size(), 13);
    QCOMPARE(params.at(3), QStringLiteral("Database=/srv/demo/datos/001/orbelon.fdb"));
    QCOMPARE(params.at(6), QStringLiteral("Password=s3cr=t,x;y"));
    QCOMPARE(params.at(11), QStringLiteral("User_Name=CAJERO"));
    // Values finds the Password entry even when asked for "password" in lower case.
    QCOMPARE(params.Values("password"), QStringLiteral("s3cr=t,x;y"));
}

void tst_ConnectionDefaults::valuesAreReadAsWritten_data()
{
    // The bytes of the settings file, and the three settings read from it (their defaults
    // where the file has none).
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");

    const QString db = QStringLiteral("/datos/orbelon.fdb");
    const QString sysdba = QStringLiteral("sysdba");
    // A backslash followed by digits is kept as two plain characters, not read as an escape.
    QTest::newRow("backslash and digits") << QByteArray("[Orbelon]\nPassword=Caja\\2026\n") << db << sysdba << "Caja\\2026";
    QTest::newRow("Windows path keeps its backslashes")
        << QByteArray("[Orbelon]\nDatabase=host:C:\\datos\\orbelon.fdb\n") << "host:C:\\datos\\orbelon.fdb" << sysdba << "";
    QTest::newRow("a quote inside a value")
        << QByteArray("[Orbelon]\nPassword=ab\"cd\nUser_Name=CAJERO\n") << db << "CAJERO" << "ab\"cd";
    // A lone opening quote stays part of the value, and the lines after it are still read as keys
    // of their own.
    QTest::newRow("a lone quote at the start swallows nothing")
        << QByteArray("[Orbelon]\nPassword=\"abc\nUser_Name=CAJERO\nDatabase=/srv/x.fdb\n") << "/srv/x.fdb" << "CAJERO" << "\"abc";
    QTest::newRow("byte array notation is text")
        << QByteArray("[Orbelon]\nPassword=@ByteArray(clave)\n") << db << sysdba << "@ByteArray(clave)";
    QTest::newRow("variant notation is text")
        << QByteArray("[Orbelon]\nPassword=@Variant(\\0\\0\\0\\x7f)\n") << db << sysdba << "@Variant(\\0\\0\\0\\x7f)";
    QTest::newRow("semicolon, comma and equals sign unquoted")
        << QByteArray("[Orbelon]\nPassword=a;b,c=d\n") << db << sysdba << "a;b,c=d";
    QTest::newRow("double quotes keep blanks, semicolon and comma")
        << QByteArray("[Orbelon]\nPassword=\" a;b,c \"\n") << db << sysdba << " a;b,c ";
    // From ""abc"" only the outermost pair of quotes is removed, leaving "abc" with one quote at
    // each end.
    QTest::newRow("only the outer pair of quotes goes")
        << QByteArray("[Orbelon]\nPassword=\"\"abc\"\"\n") << db << sysdba << "\"abc\"";
    QTest::newRow("empty quotes") << QByteArray("[Orbelon]\nUser_Name=\"\"\n") << db << "" << "";
    QTest::newRow("blanks around names and values")
        << QByteArray("[ Orbelon ]\n \tPassword = abc \t\n") << db << sysdba << "abc";
    QTest::newRow("names without regard to case")
        << QByteArray("[ORBELON]\nPASSWORD=abc\nuser_name=CAJERO\n") << db << "CAJERO" << "abc";
    // A key that appears again, even under a repeated section header, keeps its first value.
    QTest::newRow("the first line of a key counts")
        << QByteArray("[Orbelon]\nPassword=uno\n[Orbelon]\nPassword=dos\n") << db << sysdba << "uno";
    // Lines whose first character other than a blank is ; or # are comments, so no password is set
    // and the default, empty, is kept.
    QTest::newRow("comments") << QByteArray("; Password=uno\n[Orbelon]\n# Password=dos\n  ; User_Name=X\n") << db << sysdba << "";
    // Keys before any section or under another section are not read, even when their names are the
    // same.
    QTest::newRow("keys of other sections and before any section")
        << QByteArray("Password=uno\n[Otra]\nPassword=dos\n[Orbelon]\nUser_Name=CAJERO\n") << db << "CAJERO" << "";
    QTest::newRow("CR LF and no line end at the end")
        << QByteArray("[Orbelon]\r\nUser_Name=CAJERO\r\nPassword=abc") << db << "CAJERO" << "abc";
    QTest::newRow("UTF-8") << QByteArray("[Orbelon]\nPassword=Contrase\xC3\xB1" "a\n") << db << sysdba << "Contraseña";
    QTest::newRow("UTF-8 with byte-order mark")
        << QByteArray("\xEF\xBB\xBF[Orbelon]\nPassword=Contrase\xC3\xB1" "a\n") << db << sysdba << "Contraseña";
    // Bytes that are not valid UTF-8 are read as Windows-1252, so F1 becomes ñ, ED becomes í and
    // 80 becomes €.
    QTest::newRow("Windows-1252")
        << QByteArray("[Orbelon]\nPassword=Contrase\xF1" "a \x80\nDatabase=/srv/Compa\xF1\xED" "a.fdb\n")
        << "/srv/Compañía.fdb" << sysdba << "Contraseña €";
}

void tst_ConnectionDefaults::valuesAreReadAsWritten()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, database);
    QFETCH(QString, user);
    QFETCH(QString, password);

    QTemporaryDir dir;
    QFile ini(dir.filePath("quelmirapv.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // Checks that every byte of the row reached the file before anything is read from it.
    QCOMPARE(ini.write(file), file.size());
    ini.close();
    // Only the temporary directory is listed, so keys missing from its file fall back to their
    // defaults.
    qputenv("XDG_CONFIG_DIRS", dir.path().toLocal8Bit());

    QCOMPARE(ConnectionDefaults::Database(), database);
    QCOMPARE(ConnectionDefaults::UserName(), user);
    QCOMPARE(ConnectionDefaults::Password(), password);
    const TStrings params = ConnectionDefaults::Params();
    // Params must agree with the three readers above, row by row.
    QCOMPARE(params.Values("Database"), database);
    QCOMPARE(params.Values("User_Name"), user);
    QCOMPARE(params.Values("Password"), password);
}

QTEST_GUILESS_MAIN(tst_ConnectionDefaults)
#include "tst_ConnectionDefaults.moc"
