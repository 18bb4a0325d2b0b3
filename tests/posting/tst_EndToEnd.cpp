// The program as a user runs it: the real binary on a real X display server (Xvfb, no
// window manager), over a throw-away ERP installation whose first server entry holds a
// test company "001" on the Firebird server. Keys and clicks come from xdotool, through the
// X server's test extension, exactly as a keyboard and a mouse would send them.

#include "platform/data/TSQLConnection.h"
#include "support/ProgramOnDisplay.h"
#include "support/TestCompany.h"
#include "support/TestDatabase.h"
#include "support/TestInstallation.h"
#include "support/XDisplay.h"

#include <QDate>
#include <QtTest>
#include <memory>

namespace {
// The F2 button: 65 x 50 at 37,2 in the button bar, which starts at 231.
const QPoint kF2Button(37 + 65 / 2, 231 + 2 + 50 / 2);
// In the parameter group, which starts at 162: the dates' first digits (the day, dates
// being written day first) and their calendar arrows ("Desde" 89 x 21 at 45,16, "Hasta" at
// 173,15), and the prefix field (49 x 21 at 173,42).
const QPoint kStartDay(45 + 8, 162 + 16 + 10);
const QPoint kEndDay(173 + 8, 162 + 15 + 10);
const QPoint kStartArrow(45 + 89 - 6, 162 + 16 + 10);
const QPoint kEndArrow(173 + 89 - 6, 162 + 15 + 10);
const QPoint kPrefix(173 + 20, 162 + 42 + 10);
// The server box: 120 x 21 at 76,8 in the origin group, which starts at 57.
const QPoint kServerBox(76 + 40, 57 + 8 + 10);

// The program logged in by typing (Enter in the company field, which leaves the focus
// on "Desde") to a company whose posting procedure records the date texts it receives,
// with one VAT rate for the closing adjustments.
struct RecordingRun {
    explicit RecordingRun(const QString& display) : program(display) {}
    TestDatabase company{TestDatabase::SchemaOnly};
    TestInstallation installation;
    ProgramOnDisplay program;  // ended first
};
// False, with what went wrong, when the company or the program did not come up.
bool startLoggedIn(RecordingRun& run, QString& error)
{
    TestDatabase& company = run.company;
    const bool prepared = company.IsValid() && RecordPostingCalls(company)
        && company.Run(QStringLiteral("insert into TARIFA_IVA (TAIV_CODIGO, TAIV_PORC) values ('GEN', 19);"));
    const QString entry = prepared ? ServerEntryFor(company, QStringLiteral("001")) : QString();
    if (entry.isEmpty()) {
        error = company.ErrorText();
        return false;
    }
    if (!run.program.Start(run.installation, entry)) {
        error = run.program.Output();
        return false;
    }
    return run.program.TypeOrigin() && run.program.Key(QStringLiteral("Return"));
}
}

class tst_EndToEnd : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    QString server;  // the server entry under which db is company "001"
    std::unique_ptr<XDisplay> display;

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
        display = std::make_unique<XDisplay>();
        QVERIFY2(!display->Name().isEmpty(), qPrintable(display->Error()));
        db = std::make_unique<TestDatabase>();
        QVERIFY2(db->IsValid(), qPrintable(db->ErrorText()));
        server = ServerEntryFor(*db, QStringLiteral("001"));
        QVERIFY(!server.isEmpty());
    }
    void cleanupTestCase()
    {
        db.reset();
        display.reset();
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
        ProgramOnDisplay program(display->Name());
        QVERIFY2(program.Start(installation, server), qPrintable(program.Output()));
        QVERIFY(program.LogIn(prefix));
        QVERIFY(byKey ? program.Key(QStringLiteral("F2")) : program.Click(kF2Button));

        QVERIFY(program.WaitForEnd());
        QString how;
        QVERIFY2(program.EndedCleanly(how), qPrintable(how));
        // Read through a connection of the test's own.
        QCOMPARE(unposted(prefix), 0);
        QCOMPARE(db->Scalar(QStringLiteral("select count(distinct DICO_ASIENTO) from DIARIO_CONTABLE "
                                           "where DICO_PREFIJO = '%1'")
                                .arg(prefix))
                     .toInt(),
                 3);
    }

    // Logged in, a click on the day of each date and a whole date typed there with its
    // separators, or Shift+Tab into the start date from the end date and the date typed;
    // then F2. The posting procedure receives the dates typed.
    void typedDatesReachThePosting_data()
    {
        QTest::addColumn<bool>("byClick");
        QTest::newRow("a click on each day") << true;
        QTest::newRow("Shift+Tab into the start date") << false;
    }
    void typedDatesReachThePosting()
    {
        QFETCH(bool, byClick);
        RecordingRun run(display->Name());
        QString error;
        QVERIFY2(startLoggedIn(run, error), qPrintable(error));
        ProgramOnDisplay& program = run.program;
        if (byClick) {
            QVERIFY(program.Click(kStartDay));
            QVERIFY(program.Type(QStringLiteral("13/12/2026")));
            QVERIFY(program.Click(kEndDay));
            QVERIFY(program.Type(QStringLiteral("20-12-2026")));
        } else {
            QVERIFY(program.Key(QStringLiteral("Tab")));
            QVERIFY(program.Type(QStringLiteral("20.12.2026")));
            QVERIFY(program.Key(QStringLiteral("shift+Tab")));
            QVERIFY(program.Type(QStringLiteral("13/12/2026")));
        }
        QVERIFY(program.Key(QStringLiteral("Tab")));
        QVERIFY(program.Key(QStringLiteral("F2")));

        QVERIFY(program.WaitForEnd());
        QString how;
        QVERIFY2(program.EndedCleanly(how), qPrintable(how));
        QCOMPARE(PostingCallsOf(run.company, QString()), QStringLiteral("13/12/2026 20/12/2026"));
    }

    // Logged in, the calendar of a date or the server list is open when F5 builds the
    // closing adjustments; the keys that would pick another day or server (Right or Down,
    // then Enter) go to the grid, the next F5 saves the rows of today and F2 posts today.
    // The server list: the prefix field, left by Tab, logs in again with the server shown.
    void openListOrCalendarAtF5ChangesNothing_data()
    {
        QTest::addColumn<QPoint>("opener");
        QTest::addColumn<QString>("move");
        QTest::newRow("calendar of Desde") << kStartArrow << QStringLiteral("Right");
        QTest::newRow("calendar of Hasta") << kEndArrow << QStringLiteral("Right");
        QTest::newRow("server list") << kServerBox << QStringLiteral("Down");
    }
    void openListOrCalendarAtF5ChangesNothing()
    {
        QFETCH(QPoint, opener);
        QFETCH(QString, move);
        RecordingRun run(display->Name());
        QString error;
        QVERIFY2(startLoggedIn(run, error), qPrintable(error));
        ProgramOnDisplay& program = run.program;
        QVERIFY(program.Click(opener));
        QTest::qWait(300);  // the list or calendar is up
        QVERIFY(program.Key(QStringLiteral("F5")));
        QVERIFY(program.Key(move));
        QVERIFY(program.Key(QStringLiteral("Return")));
        QVERIFY(program.Key(QStringLiteral("F5")));
        const bool server = move == QLatin1String("Down");
        if (server) {
            QVERIFY(program.Click(kPrefix));
            QVERIFY(program.Type(QStringLiteral("FV")));
            QVERIFY(program.Key(QStringLiteral("Tab")));
        }
        QVERIFY(program.Key(QStringLiteral("F2")));

        QVERIFY(program.WaitForEnd());
        QString how;
        QVERIFY2(program.EndedCleanly(how), qPrintable(how));
        const QString today = QDate::currentDate().toString(QStringLiteral("d/MM/yyyy"));
        QCOMPARE(PostingCallsOf(run.company, server ? QStringLiteral("FV") : QString()), today + QLatin1Char(' ') + today);
        QCOMPARE(run.company.Scalar(QStringLiteral("select list(AJCI_FECINI) from AJUSTE_CIERRE")).toDate(),
                 QDate::currentDate());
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
        ProgramOnDisplay program(display->Name());
        QVERIFY2(program.Start(installation, entry), qPrintable(program.Output()));
        QVERIFY(program.LogIn(QStringLiteral("FV")));

        // The procedure waits for this lock until the test lets it go.
        TSQLConnection holder;
        slow.Apply(holder);
        holder.StartTransaction();
        QCOMPARE(holder.ExecuteUpdate(QStringLiteral("update ESPERA set N = N + 1"), {}, {}), 1);
        QElapsedTimer held;
        held.start();
        if (byKey)
            QVERIFY(!Xdotool(display->Name(), {QStringLiteral("keydown"), QStringLiteral("F2")}).isNull());
        else
            QVERIFY(program.Click(kF2Button, 2));
        QTRY_COMPARE_WITH_TIMEOUT(calls(), 1, 10000);
        if (byKey) {
            QTest::qWait(int(qMax<qint64>(0, 1500 - held.elapsed())));  // the key repeats meanwhile
            QVERIFY(!Xdotool(display->Name(), {QStringLiteral("keyup"), QStringLiteral("F2")}).isNull());
        }
        QCOMPARE(program.Process().state(), QProcess::Running);
        holder.Rollback();
        if (!posts) {
            // "No se pudo contabilizar las facturas.": the user reads it and presses Enter.
            const QString box = WaitForXWindow(display->Name(), QStringLiteral("Ravelda Prefijo"));
            QVERIFY(!box.isEmpty());
            QVERIFY(!Xdotool(display->Name(), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), box}).isNull());
            QTest::qWait(300);
            QCOMPARE(calls(), 1);
            QVERIFY(program.Key(QStringLiteral("Return")));
        }

        QVERIFY(program.WaitForEnd());
        QString how;
        QVERIFY2(program.EndedCleanly(how), qPrintable(how));
        QCOMPARE(calls(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_EndToEnd)
#include "tst_EndToEnd.moc"
