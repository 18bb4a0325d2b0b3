#include "platform/ERegistryException.h"
#include "platform/TextEncoding.h"
#include "startup/Tfquelmira.h"
#include "support/RecordedMessages.h"
#include "support/TestInstallation.h"

#include <QtTest>
#include <optional>

namespace {
using Kind = TMessageDisplay::Kind;
const QString kKeyMissing = QStringLiteral("No se encontró la Clave HKEY_LOCAL_MACHINE\\Software\\Talvik\\OrbelonERP2023\\Directorio");
const QString kNoLocationFile = QStringLiteral("No se encontró el archivo de conexión con la base de datos.");
}

class tst_Tfquelmira_settings : public QObject {
    Q_OBJECT
private slots:
    void diraplicacionShowsTheMissingKeyAtEveryCall()
    {
        TestInstallation installation;
        installation.RemoveRegistry();
        Tfquelmira window;
        RecordedMessages messages;
        QCOMPARE(window.diraplicacion(), QString());
        QCOMPARE(messages.Texts(Kind::Message), QStringList{kKeyMissing});
        QCOMPARE(window.diraplicacion(), QString());
        QCOMPARE(messages.Texts(Kind::Message), QStringList({kKeyMissing, kKeyMissing}));
        QCOMPARE(messages.requests.size(), 2);
    }

    void diraplicacionReadsTheRegistryAtEveryCall()
    {
        TestInstallation installation;
        Tfquelmira window;
        RecordedMessages messages;
        QCOMPARE(window.diraplicacion(), installation.Directory());
        installation.WriteRegistry(TestInstallation::Export(QStringLiteral("\"Version\"=\"2023\"")));
        QCOMPARE(window.diraplicacion(), QString());
        installation.WriteRegistry(TestInstallation::Export(QStringLiteral("\"Directorio\"=hex(2):25,00,41,00,25,00,00,00")));
        QCOMPARE(window.diraplicacion(), QStringLiteral("%A%"));
        QCOMPARE(messages.requests.size(), 0);
    }

    void diraplicacionRaisesOnANumber()
    {
        TestInstallation installation;
        Tfquelmira window;
        installation.WriteRegistry(TestInstallation::Export(QStringLiteral("\"Directorio\"=dword:00000001")));
        RecordedMessages messages;
        try {
            window.diraplicacion();
            QFAIL("no exception was raised");
        } catch (const ERegistryException& e) {
            QCOMPARE(e.Message, QStringLiteral("Invalid data type for 'Directorio'"));
        }
        QCOMPARE(messages.requests.size(), 0);
    }

    void ubicaciondb_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("file");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("shown");

        QTest::newRow("one line, CR LF") << std::optional<QByteArray>("X\r\n") << QStringLiteral("X") << QStringList();
        QTest::newRow("no line end") << std::optional<QByteArray>("ABC") << QStringLiteral("A") << QStringList();
        QTest::newRow("empty file") << std::optional<QByteArray>("") << QString() << QStringList();
        QTest::newRow("two bytes") << std::optional<QByteArray>("AB") << QString() << QStringList();
        QTest::newRow("up to NUL") << std::optional<QByteArray>(QByteArray("A\0BC\r\n", 6)) << QStringLiteral("A") << QStringList();
        QTest::newRow("Windows-1252") << std::optional<QByteArray>(TextEncoding::toWindows1252(QStringLiteral("/srv/Compañía\r\n")))
                                      << QStringLiteral("/srv/Compañía") << QStringList();
        QTest::newRow("two lines") << std::optional<QByteArray>("A\r\nB\r\n") << QStringLiteral("A\r\nB") << QStringList();
        QTest::newRow("missing") << std::optional<QByteArray>() << QString() << QStringList{kNoLocationFile};
    }
    void ubicaciondb()
    {
        QFETCH(std::optional<QByteArray>, file);
        QFETCH(QString, value);
        QFETCH(QStringList, shown);
        TestInstallation installation;
        if (file)
            installation.WriteFile(QStringLiteral("conexion.cfg"), *file);
        Tfquelmira window;
        RecordedMessages messages;
        const QString read = window.ubicaciondb();
        QCOMPARE(read, value);
        QCOMPARE(messages.Texts(Kind::Message), shown);
        QCOMPARE(messages.requests.size(), shown.size());
    }

    void ubicaciondbWithoutTheKey()
    {
        TestInstallation installation;
        installation.WriteFile(QStringLiteral("conexion.cfg"), "X\r\n");
        installation.RemoveRegistry();
        // The directory is empty, so the file is looked for in the root folder.
        QVERIFY(!QFile::exists(QStringLiteral("/conexion.cfg")));
        Tfquelmira window;
        RecordedMessages messages;
        QCOMPARE(window.ubicaciondb(), QString());
        QCOMPARE(messages.Texts(Kind::Message), QStringList({kKeyMissing, kNoLocationFile}));
    }
};

QTEST_MAIN(tst_Tfquelmira_settings)
#include "tst_Tfquelmira_settings.moc"
