// The program as a user runs it: the real binary on a real X display server (Xvfb, no
// window manager), over a throw-away ERP installation whose first server entry holds a
// test company "001" on the Firebird server. Keys and clicks come from xdotool, through the
// X server's test extension, exactly as a keyboard and a mouse would send them.

#include "platform/TSQLConnection.h"
#include "platform/TextEncoding.h"
#include "support/TestCompany.h"
#include "support/TestDatabase.h"
#include "support/TestInstallation.h"

#include <QtTest>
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

    bool key(const QString& name)
    {
        return !xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30"), name}).isNull();
    }
    bool type(const QString& text)
    {
        return !xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text}).isNull();
    }
    bool clickF2Button(const QString& window, int clicks)
    {
        return !xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                         QString::number(kF2Button.x()), QString::number(kF2Button.y()), QStringLiteral("click"),
                         QStringLiteral("--repeat"), QString::number(clicks), QStringLiteral("--delay"),
                         QStringLiteral("120"), QStringLiteral("1")})
                    .isNull();
    }

    // Starts the program over an installation whose first server entry is `serverEntry`
    // and whose connection defaults name a database that does not exist; waits for its
    // window and gives it the input focus. The window's id, or an empty text.
    QString startProgram(TestInstallation& installation, QProcess& program, const QString& serverEntry)
    {
        // The registry file names the installation directory, so no key-missing message
        // stands in the way.
        installation.WriteFile(QStringLiteral("SERVIDORES.cfg"),
                               TextEncoding::toWindows1252(serverEntry + QStringLiteral("\r\nX\r\n")));
        QFile settings(QFileInfo(installation.RegistryPath()).dir().filePath(QStringLiteral("quelmirapv.ini")));
        if (!settings.open(QIODevice::WriteOnly))
            return QString();
        settings.write("[Orbelon]\nDatabase=/datos/ninguna/orbelon.fdb\nUser_Name=sysdba\nPassword=\n");
        settings.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();  // XDG_CONFIG_DIRS included
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("es_CO.UTF-8"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(QUELMIRA_BINARY_DIR "/src/quelmirapv"), QStringList());
        if (!program.waitForStarted(10000))
            return QString();
        const QString window = xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--name"), QStringLiteral("^Corvanda$")},
                                       15000)
                                   .section(u'\n', 0, 0);
        // No window manager activates it: the input focus is given to it directly.
        if (window.isEmpty() || xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}).isNull())
            return QString();
        return window;
    }

    // Server chosen, user name, password and company typed with Enter between them; Enter
    // in the company field connects and sets both dates to today; Enter twice reaches the
    // prefix, where `prefix` is typed.
    bool logIn(const QString& prefix)
    {
        // The focus starts in the server box, on its first entry.
        return key(QStringLiteral("Return")) && type(TestDatabase::User()) && key(QStringLiteral("Return"))
            && type(TestDatabase::Password()) && key(QStringLiteral("Return")) && type(QStringLiteral("001"))
            && key(QStringLiteral("Return"))     // leaves the company field: connects
            && key(QStringLiteral("Return"))     // start date -> end date
            && key(QStringLiteral("Return"))     // end date -> prefix
            && type(prefix);
    }

    // Waits for the program's end; a test failure with its output when it does not end.
    bool ended(QProcess& program)
    {
        const bool done = program.waitForFinished(20000);
        if (!done) {
            qWarning().noquote() << "the program did not end\n"
                                 << QString::fromLocal8Bit(program.readAllStandardError()
                                                           + program.readAllStandardOutput());
            program.kill();
            program.waitForFinished();
        }
        return done;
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

    // Logged in as a user does, the F2 key (or the F2 button) posts the prefix's invoices
    // of today and the program ends.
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

        TestInstallation installation;
        QProcess program;
        const QString window = startProgram(installation, program, server);
        QVERIFY2(!window.isEmpty(), qPrintable(QString::fromLocal8Bit(program.readAllStandardError())));
        QVERIFY(logIn(prefix));
        QVERIFY(byKey ? key(QStringLiteral("F2")) : clickF2Button(window, 1));

        QVERIFY(ended(program));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // Read through a connection of the test's own.
        QCOMPARE(unposted(prefix), 0);
        QCOMPARE(db->Scalar(QStringLiteral("select count(distinct DICO_ASIENTO) from DIARIO_CONTABLE "
                                           "where DICO_PREFIJO = '%1'")
                                .arg(prefix))
                     .toInt(),
                 3);
    }

    // Against a posting procedure that waits (on a row the test keeps locked), F2 held down
    // for 1.5 s, or a double click on the F2 button, runs the procedure once: what the user
    // did while the run blocked the window is never handled, and the program ends, also
    // after the message that nothing was posted.
    void slowPostingRunsOnce_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<bool>("posts");
        QTest::newRow("F2 held down") << true << true;
        QTest::newRow("double click on the F2 button") << false << true;
        QTest::newRow("F2 held down, nothing posted") << true << false;
        QTest::newRow("double click on the F2 button, nothing posted") << false << false;
    }
    void slowPostingRunsOnce()
    {
        QFETCH(bool, byKey);
        QFETCH(bool, posts);
        TestDatabase slow(TestDatabase::SchemaOnly);
        QVERIFY2(slow.IsValid(), qPrintable(slow.ErrorText()));
        QVERIFY2(slow.Run(QStringLiteral("create sequence LLAMADAS;\n"
                                         "create table ESPERA (N integer);\n"
                                         "insert into ESPERA values (0);\n"
                                         "set term ^ ;\n"
                                         "create or alter procedure CONTADO_PAVONEL_PREF (FECINI varchar(20), "
                                         "FECFIN varchar(20), PREFIJO varchar(20)) returns (ASIENTO integer) as begin "
                                         "ASIENTO = gen_id(LLAMADAS, 1); update ESPERA set N = N + 1; "
                                         "if (ASIENTO > %1) then suspend; end^\n"
                                         "set term ; ^")
                              .arg(posts ? 0 : 1000)),
                 qPrintable(slow.ErrorText()));
        const auto calls = [&slow] {
            return slow.Scalar(QStringLiteral("select gen_id(LLAMADAS, 0) from RDB$DATABASE")).toInt();
        };
        const QString entry = ServerEntryFor(slow, QStringLiteral("001"));
        QVERIFY(!entry.isEmpty());

        TestInstallation installation;
        QProcess program;
        const QString window = startProgram(installation, program, entry);
        QVERIFY2(!window.isEmpty(), qPrintable(QString::fromLocal8Bit(program.readAllStandardError())));
        QVERIFY(logIn(QStringLiteral("FV")));

        // The procedure waits for this lock until the test lets it go.
        TSQLConnection holder;
        slow.Apply(holder);
        holder.StartTransaction();
        QCOMPARE(holder.ExecuteUpdate(QStringLiteral("update ESPERA set N = N + 1"), {}, {}), 1);
        QElapsedTimer held;
        held.start();
        if (byKey)
            QVERIFY(!xdotool({QStringLiteral("keydown"), QStringLiteral("F2")}).isNull());
        else
            QVERIFY(clickF2Button(window, 2));
        QTRY_COMPARE_WITH_TIMEOUT(calls(), 1, 10000);
        if (byKey) {
            QTest::qWait(int(qMax<qint64>(0, 1500 - held.elapsed())));  // the key repeats meanwhile
            QVERIFY(!xdotool({QStringLiteral("keyup"), QStringLiteral("F2")}).isNull());
        }
        QCOMPARE(program.state(), QProcess::Running);
        holder.Rollback();
        if (!posts) {
            // "No se pudo contabilizar las facturas.": the user reads it and presses Enter.
            const QString box = xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--name"), QStringLiteral("^Ravelda Prefijo$")},
                                        15000)
                                    .section(u'\n', 0, 0);
            QVERIFY(!box.isEmpty());
            QVERIFY(!xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box}).isNull());
            QTest::qWait(300);
            QCOMPARE(calls(), 1);
            QVERIFY(key(QStringLiteral("Return")));
        }

        QVERIFY(ended(program));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(calls(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_EndToEnd)
#include "tst_EndToEnd.moc"
