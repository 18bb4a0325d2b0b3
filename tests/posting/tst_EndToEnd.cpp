// The program as a user runs it: the real binary on a real X display server (Xvfb, no
// window manager), over a throw-away ERP installation whose first server entry holds a
// test company "001" on the Firebird server. Keys and clicks come from xdotool, through the
// X server's test extension, exactly as a keyboard and a mouse would send them.

#include "platform/TextEncoding.h"
#include "support/TestCompany.h"
#include "support/TestDatabase.h"
#include "support/TestInstallation.h"

#include <QtTest>
#include <cstdio>
#include <memory>

namespace {
// The F2 button: 65 x 50 at 37,2 in the button bar, which starts at 231.
const QPoint kF2Button(37 + 65 / 2, 231 + 2 + 50 / 2);
}

class tst_EndToEnd : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    QString server;  // the server entry under which db is company "001"
    QString xvfbPath;
    QString xdotoolPath;
    QProcess xvfb;
    QString display;  // ":<n>"

    // Runs xdotool on the test display; its output, or a null text when it failed or did
    // not end within timeoutMs.
    QString xdotool(const QStringList& arguments, int timeoutMs = 10000)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        process.setProcessEnvironment(env);
        process.start(xdotoolPath, arguments);
        if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            process.kill();
            process.waitForFinished();
            return QString();
        }
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
        return out.isNull() ? QStringLiteral("") : out;
    }

    int unposted(const QString& prefix) const
    {
        return db->Scalar(QStringLiteral("select count(*) from FACTURA_CONTADO where FACO_ASIENTO is null "
                                         "and FACO_PREFIJO = '%1'")
                              .arg(prefix))
            .toInt();
    }

private slots:
    void initTestCase()
    {
        xvfbPath = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        xdotoolPath = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        QVERIFY2(!xvfbPath.isEmpty(), "Xvfb is needed (Debian package xvfb)");
        QVERIFY2(!xdotoolPath.isEmpty(), "xdotool is needed (Debian package xdotool)");

        // The server picks a free display itself and writes its number to standard output.
        xvfb.start(xvfbPath, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp")});
        QVERIFY2(xvfb.waitForStarted(10000), qPrintable(xvfb.errorString()));
        QByteArray number;
        QDeadlineTimer deadline(15000);
        while (!number.contains('\n') && !deadline.hasExpired() && xvfb.state() == QProcess::Running) {
            xvfb.waitForReadyRead(200);
            number += xvfb.readAllStandardOutput();
        }
        QVERIFY2(number.contains('\n'), qPrintable(QString::fromLocal8Bit(xvfb.readAllStandardError())));
        display = u':' + QString::fromLatin1(number.trimmed());

        db = std::make_unique<TestDatabase>();
        QVERIFY2(db->IsValid(), qPrintable(db->ErrorText()));
        server = ServerEntryFor(*db, QStringLiteral("001"));
        QVERIFY(!server.isEmpty());
    }
    void cleanupTestCase()
    {
        db.reset();
        xvfb.terminate();
        if (!xvfb.waitForFinished(5000))
            xvfb.kill();
        xvfb.waitForFinished();
    }

    // Server chosen, user name, password and company typed with Enter between them; Enter
    // in the company field connects and sets both dates to today; Enter twice reaches the
    // prefix; the F2 key (or the F2 button) posts that prefix's invoices of today and the
    // program ends.
    void postingAsAUserDoes_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("byKey");
        QTest::newRow("F2 key") << QStringLiteral("EK") << true;
        QTest::newRow("F2 button") << QStringLiteral("EB") << false;
    }
    void postingAsAUserDoes()
    {
        QFETCH(QString, prefix);
        QFETCH(bool, byKey);
        QString invoices;
        for (int n = 1; n <= 3; ++n)
            invoices += QStringLiteral("insert into FACTURA_CONTADO (FACO_PREFIJO, FACO_NUMERO, FACO_FECHA, "
                                       "FACO_BASE_19, FACO_IVA_19) values ('%1', %2, current_date, 1000, 190);\n")
                            .arg(prefix)
                            .arg(n);
        QVERIFY2(db->Run(invoices), qPrintable(db->ErrorText()));
        QCOMPARE(unposted(prefix), 3);

        // The registry file names the installation directory, so no key-missing message
        // stands in the way; the connection defaults name a database that does not exist.
        TestInstallation installation;
        installation.WriteFile(QStringLiteral("SERVIDORES.cfg"),
                               TextEncoding::toWindows1252(server + QStringLiteral("\r\nX\r\n")));
        {
            QFile settings(QFileInfo(installation.RegistryPath()).dir().filePath(QStringLiteral("quelmirapv.ini")));
            QVERIFY(settings.open(QIODevice::WriteOnly));
            settings.write("[Orbelon]\nDatabase=/datos/ninguna/orbelon.fdb\nUser_Name=sysdba\nPassword=\n");
        }

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();  // XDG_CONFIG_DIRS included
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("es_CO.UTF-8"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(QUELMIRA_BINARY_DIR "/src/quelmirapv"), QStringList());
        QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
        auto childOutput = [&program] {
            return QString::fromLocal8Bit(program.readAllStandardError() + program.readAllStandardOutput());
        };

        const QString window = xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--name"), QStringLiteral("^Corvanda$")},
                                       15000)
                                   .section(u'\n', 0, 0);
        QVERIFY2(!window.isEmpty(), qPrintable(childOutput()));
        // No window manager activates it: the input focus is given to it directly.
        QVERIFY(!xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}).isNull());

        auto key = [&](const QString& name) {
            return !xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30"), name}).isNull();
        };
        auto type = [&](const QString& text) {
            return !xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text}).isNull();
        };
        // The focus starts in the server box, on its first entry.
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY(type(TestDatabase::User()));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY(type(TestDatabase::Password()));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY(type(QStringLiteral("001")));
        QVERIFY(key(QStringLiteral("Return")));  // leaves the company field: connects
        QVERIFY(key(QStringLiteral("Return")));  // start date -> end date
        QVERIFY(key(QStringLiteral("Return")));  // end date -> prefix
        QVERIFY(type(prefix));
        if (byKey) {
            QVERIFY(key(QStringLiteral("F2")));
        } else {
            QVERIFY(!xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                              QString::number(kF2Button.x()), QString::number(kF2Button.y()),
                              QStringLiteral("click"), QStringLiteral("1")})
                         .isNull());
        }

        const bool ended = program.waitForFinished(20000);
        const QString output = childOutput();
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        QVERIFY2(ended, qPrintable(QStringLiteral("the program did not end\n") + output));
        // What the program wrote (a sanitizer's report among it) goes with a failure, whole:
        // a failure message would cut it short.
        const bool clean = program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
        if (!clean)
            std::fputs(qPrintable(output), stderr);
        QVERIFY2(clean, program.exitStatus() == QProcess::NormalExit
                            ? qPrintable(QStringLiteral("the program ended with exit code %1, its output on stderr")
                                             .arg(program.exitCode()))
                            : "the program crashed, its output on stderr");
        // Read through a connection of the test's own.
        QCOMPARE(unposted(prefix), 0);
        QCOMPARE(db->Scalar(QStringLiteral("select count(distinct DICO_ASIENTO) from DIARIO_CONTABLE "
                                           "where DICO_PREFIJO = '%1'")
                                .arg(prefix))
                     .toInt(),
                 3);
    }
};

QTEST_GUILESS_MAIN(tst_EndToEnd)
#include "tst_EndToEnd.moc"
