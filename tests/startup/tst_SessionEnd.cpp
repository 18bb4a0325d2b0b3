// The end of the user's session, as Linux announces it to a program: SIGTERM (log-off,
// shutdown) or SIGHUP (its session or terminal gone), and a display that goes away. The
// real program on a display of its own, before and after a login on the Firebird server,
// with a modal box open or not: it ends at once with exit code 0, without asking anything,
// its connection closed and nothing saved.

#include "support/ProgramOnDisplay.h"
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
}
Q_DECLARE_METATYPE(Stage)

class tst_SessionEnd : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    QString server;  // the server entry under which db is company "001"

    // Attachments to the test database that the program holds.
    int programAttachments() const
    {
        return db->Scalar(QStringLiteral("select count(*) from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> "
                                         "CURRENT_CONNECTION and MON$REMOTE_PROCESS containing 'quelmirapv'"))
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
        QTRY_COMPARE_WITH_TIMEOUT(programAttachments(), 1, 10000);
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
    }
    void init()
    {
        QVERIFY2(db->Run(QStringLiteral("delete from AJUSTE_CIERRE where AJCI_FECINI = current_date;\n"
                                        "insert into AJUSTE_CIERRE values (901, current_date, current_date, 5, 0.5);\n"
                                        "insert into AJUSTE_CIERRE values (902, current_date, current_date, 7, 0.9);")),
                 qPrintable(db->ErrorText()));
    }
    void cleanupTestCase() { db.reset(); }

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
        QTRY_COMPARE_WITH_TIMEOUT(programAttachments(), 0, 10000);
        QCOMPARE(adjustmentsOfToday(), before);
    }
};

QTEST_GUILESS_MAIN(tst_SessionEnd)
#include "tst_SessionEnd.moc"
