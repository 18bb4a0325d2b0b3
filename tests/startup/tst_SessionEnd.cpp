// The end of the user's session, as Linux announces it to a program: SIGTERM (log-off,
// shutdown) or SIGHUP (its session or terminal gone), and a display that goes away. The
// real program on a display of its own, before and after a login on the Firebird server,
// with a modal box open or not, and while it waits on the database: it ends at once with
// exit code 0, without asking anything, its connection closed and nothing saved.

#include "platform/data/TSQLConnection.h"
#include "support/ProgramOnDisplay.h"
#include "support/Relay.h"
#include "support/TestCompany.h"
#include "support/TestDatabase.h"
#include "support/TestInstallation.h"
#include "support/XDisplay.h"

#include <QtTest>
#include <csignal>
#include <memory>

namespace {
enum class Stage {
    BeforeLogin,   // the window open, the Firebird client not loaded yet
    AfterLogin,    // connected: the client has installed its own signal handlers
    MessageBox,    // the posting run's "No se pudo contabilizar las facturas."
    SaveError,     // the error dialog of a row that failed while F2 saves, its save open
};

// What the program waits on when the session ends.
enum class Wait {
    Posting,     // the posting procedure, which works for minutes
    LockedRow,   // F5's save, on a row another transaction has changed
    Stalled,     // F5's save, on a connection that stopped passing anything halfway
};

// How long the program may take to end after the signal: it ends within about a second,
// whatever it does.
constexpr int kEndLimitMs = 5000;
}
Q_DECLARE_METATYPE(Stage)
Q_DECLARE_METATYPE(Wait)

class tst_SessionEnd : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    QString server;  // the server entry under which db is company "001"

    std::unique_ptr<TestDatabase> slow;  // its posting procedure works for two minutes
    QString slowServer;

    // Statements of the program that the server is running (or that wait on a lock).
    int programStatementsRunning(const TestDatabase& on) const
    {
        return on.Scalar(QStringLiteral("select count(*) from MON$STATEMENTS s join MON$ATTACHMENTS a on "
                                        "a.MON$ATTACHMENT_ID = s.MON$ATTACHMENT_ID where s.MON$STATE = 1 and "
                                        "a.MON$REMOTE_PROCESS containing 'quelmirapv'"))
            .toInt();
    }
    QStringList adjustmentsOfToday() const
    {
        return db->Scalar(QStringLiteral("select list(AJCI_ID || ':' || AJCI_FACTOR, ' ') from "
                                         "(select * from AJUSTE_CIERRE where AJCI_FECINI = current_date order by 1)"))
            .toString()
            .split(u' ', Qt::SkipEmptyParts);
    }

    // Brings the program to the stage: logged in as a user does, then F2 (or F5 and F2)
    // until the modal box of the stage is open.
    void reach(ProgramOnDisplay& program, const QString& display, Stage stage)
    {
        if (stage == Stage::BeforeLogin)
            return;
        QVERIFY(program.LogIn(QStringLiteral("ZZ")));  // a prefix without invoices
        QTRY_COMPARE_WITH_TIMEOUT(ProgramAttachments(*db), 1, 10000);
        if (stage == Stage::MessageBox) {
            QVERIFY(program.Key(QStringLiteral("F2")));
            QVERIFY(!WaitForXWindow(display, QStringLiteral("Ravelda Prefijo")).isEmpty());
        } else if (stage == Stage::SaveError) {
            // The rebuilt rows replace today's two: their deletions are written in the
            // save, then the database refuses the row of 19 % (its trigger).
            QVERIFY(program.Key(QStringLiteral("F5")));
            QVERIFY(program.Key(QStringLiteral("F2")));
            QVERIFY(!WaitForXWindow(display, QStringLiteral("Error")).isEmpty());
        }
    }

private slots:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>();
        QVERIFY2(db->IsValid(), qPrintable(db->ErrorText()));
        server = ServerEntryFor(*db, QStringLiteral("001"));
        QVERIFY(!server.isEmpty());
        QVERIFY2(db->Run(QStringLiteral("set term ^ ;\n"
                                        "create trigger AJUSTE_SIN_19 for AJUSTE_CIERRE before insert as begin "
                                        "if (NEW.AJCI_PORC = 19) then exception E_FECHA_NO_VALIDA 'Tarifa cerrada'; "
                                        "end^\n"
                                        "set term ; ^")),
                 qPrintable(db->ErrorText()));

        // A posting that marks its work at once, then computes for two minutes.
        slow = std::make_unique<TestDatabase>(TestDatabase::SchemaOnly);
        QVERIFY2(slow->IsValid(), qPrintable(slow->ErrorText()));
        QVERIFY2(slow->Run(QStringLiteral("create table MARCA (N integer);\n"
                                          "set term ^ ;\n"
                                          "create or alter procedure CONTADO_PAVONEL_PREF (FECINI varchar(20), "
                                          "FECFIN varchar(20), PREFIJO varchar(20)) returns (ASIENTO integer) as "
                                          "declare variable HASTA timestamp; begin "
                                          "insert into MARCA values (1); "
                                          "HASTA = dateadd(120 second to cast('NOW' as timestamp)); "
                                          "while (cast('NOW' as timestamp) < HASTA) do ASIENTO = 0; "
                                          "ASIENTO = 1; suspend; end^\n"
                                          "set term ; ^")),
                 qPrintable(slow->ErrorText()));
        slowServer = ServerEntryFor(*slow, QStringLiteral("001"));
        QVERIFY(!slowServer.isEmpty());
    }
    void init()
    {
        QVERIFY2(db->Run(QStringLiteral("delete from AJUSTE_CIERRE where AJCI_FECINI = current_date;\n"
                                        "insert into AJUSTE_CIERRE values (901, current_date, current_date, 5, 0.5);\n"
                                        "insert into AJUSTE_CIERRE values (902, current_date, current_date, 7, 0.9);")),
                 qPrintable(db->ErrorText()));
    }
    void cleanupTestCase()
    {
        slow.reset();
        db.reset();
    }

    // SIGTERM, SIGHUP, or the display going away (0).
    void sessionEndEndsTheProgram_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<Stage>("stage");
        const QList<std::pair<const char*, int>> ends = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"display lost", 0}};
        const QList<std::pair<const char*, Stage>> stages = {{"before the login", Stage::BeforeLogin},
                                                             {"after the login", Stage::AfterLogin},
                                                             {"posting message open", Stage::MessageBox},
                                                             {"save error open", Stage::SaveError}};
        for (const auto& [endName, signal] : ends)
            for (const auto& [stageName, stage] : stages)
                QTest::addRow("%s, %s", endName, stageName) << signal << stage;
    }
    void sessionEndEndsTheProgram()
    {
        QFETCH(int, signal);
        QFETCH(Stage, stage);
        XDisplay display;
        QVERIFY2(!display.Name().isEmpty(), qPrintable(display.Error()));
        TestInstallation installation;
        ProgramOnDisplay program(display.Name());
        QVERIFY2(program.Start(installation, server), qPrintable(program.Output()));
        reach(program, display.Name(), stage);
        if (QTest::currentTestFailed())
            return;
        // As other connections see the table now: a save in progress is not among it.
        const QStringList before = adjustmentsOfToday();

        if (signal != 0)
            QCOMPARE(::kill(pid_t(program.Process().processId()), signal), 0);
        else
            display.Stop();

        QVERIFY2(program.WaitForEnd(10000), "the program is still running");
        QString how;
        QVERIFY2(program.EndedCleanly(how), qPrintable(how));
        QTRY_COMPARE_WITH_TIMEOUT(ProgramAttachments(*db), 0, 10000);
        QCOMPARE(adjustmentsOfToday(), before);
    }

    // The session ends while the program waits on the database, its event loop held up: the
    // work in progress is given up on the server, and the program ends within the limit
    // with exit code 0. The database holds nothing of that work afterwards.
    void sessionEndWhileTheDatabaseWaits_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<Wait>("wait");
        const QList<std::pair<const char*, int>> ends = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
        const QList<std::pair<const char*, Wait>> waits = {{"slow posting", Wait::Posting},
                                                           {"save on a locked row", Wait::LockedRow},
                                                           {"save on a stalled connection", Wait::Stalled}};
        for (const auto& [endName, signal] : ends)
            for (const auto& [waitName, wait] : waits)
                QTest::addRow("%s, %s", endName, waitName) << signal << wait;
    }
    void sessionEndWhileTheDatabaseWaits()
    {
        QFETCH(int, signal);
        QFETCH(Wait, wait);
        const TestDatabase& on = wait == Wait::Posting ? *slow : *db;
        XDisplay display;
        QVERIFY2(!display.Name().isEmpty(), qPrintable(display.Error()));
        TestInstallation installation;
        Relay relay;
        QVERIFY(relay.IsListening());
        const QString entry = wait == Wait::Posting ? slowServer : wait == Wait::Stalled ? relay.Entry(server) : server;
        ProgramOnDisplay program(display.Name());
        QVERIFY2(program.Start(installation, entry), qPrintable(program.Output()));
        QVERIFY(program.LogIn(QStringLiteral("FV")));
        QTRY_COMPARE_WITH_TIMEOUT(ProgramAttachments(on), 1, 10000);
        const QStringList before = adjustmentsOfToday();

        // Another transaction holds a row of today until the end of the test.
        TSQLConnection holder;
        db->Apply(holder);
        if (wait == Wait::Posting) {
            QVERIFY(program.Key(QStringLiteral("F2")));
        } else {
            QVERIFY(program.Key(QStringLiteral("F5")));  // the rebuild: today's rows deleted in memory
            if (wait == Wait::LockedRow) {
                holder.StartTransaction();
                QCOMPARE(holder.ExecuteUpdate(QStringLiteral("update AJUSTE_CIERRE set AJCI_FACTOR = AJCI_FACTOR "
                                                             "where AJCI_ID = 901"),
                                              {}, {}),
                         1);
                QVERIFY(program.Key(QStringLiteral("F5")));  // the save
            } else {
                // The first replies of the save pass, then nothing passes any more.
                relay.HoldReplies();
                QVERIFY(program.Key(QStringLiteral("F5")));
                for (int passed = 0; passed < 2; ++passed) {
                    QTRY_VERIFY_WITH_TIMEOUT(relay.HeldReplies() > 0, 10000);
                    relay.ReleaseReply();
                }
                QTRY_VERIFY_WITH_TIMEOUT(relay.HeldReplies() > 0, 10000);
                relay.Stall();
            }
        }
        if (wait != Wait::Stalled)
            QTRY_VERIFY_WITH_TIMEOUT(programStatementsRunning(on) > 0, 10000);
        QTest::qWait(300);
        QCOMPARE(program.Process().state(), QProcess::Running);

        QElapsedTimer sinceSignal;
        sinceSignal.start();
        QCOMPARE(::kill(pid_t(program.Process().processId()), signal), 0);
        QVERIFY2(program.WaitForEnd(kEndLimitMs), "the program did not end within the limit");
        const qint64 took = sinceSignal.elapsed();
        QString how;
        QVERIFY2(program.EndedCleanly(how), qPrintable(how));
        qInfo("ended %lld ms after the signal", took);

        // What the program left undone is rolled back once its connection is gone.
        relay.Cut();
        holder.Rollback();
        QTRY_COMPARE_WITH_TIMEOUT(ProgramAttachments(on), 0, 10000);
        QCOMPARE(adjustmentsOfToday(), before);
        if (wait == Wait::Posting)
            QCOMPARE(slow->Scalar(QStringLiteral("select count(*) from MARCA")).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_SessionEnd)
#include "tst_SessionEnd.moc"
