// F5's save of the closing adjustments when the connection is lost on its way: the real
// program on an X display, reaching the Firebird server through a relay of the test's own
// that holds each reply of the server until the test lets it pass, and cuts the
// connection either once the server has committed the save (its answer never arrives) or
// before. The user then does what the program lets them: closes the error, presses F2
// (which fails too), connects again by leaving the company field, and rebuilds and saves
// with F5 and F5. Whatever the program could not know, the day ends with one row per VAT
// rate.

#include "support/ProgramOnDisplay.h"
#include "support/Relay.h"
#include "support/TestCompany.h"
#include "support/TestDatabase.h"
#include "support/TestInstallation.h"
#include "support/XDisplay.h"

#include <QtTest>
#include <memory>

namespace {
// The company field: 45 x 21 at 76,80 in the origin group, which starts at 0,57.
const QPoint kCompanyField(76 + 45 / 2, 57 + 80 + 21 / 2);
}

class tst_LostConnection : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    QString server;  // the server entry under which db is company "001"
    std::unique_ptr<XDisplay> display;

    // The percentages of today's closing adjustments, as the database holds them.
    QStringList ratesOfToday() const
    {
        return db->Scalar(QStringLiteral("select list(cast(AJCI_PORC as integer), ' ') from (select AJCI_PORC from "
                                         "AJUSTE_CIERRE where AJCI_FECINI = current_date order by 1)"))
            .toString()
            .split(u' ', Qt::SkipEmptyParts);
    }
    // Whether the program has an insert prepared: its save has begun writing.
    bool saveWriting() const
    {
        return db->Scalar(QStringLiteral("select count(*) from MON$STATEMENTS s join MON$ATTACHMENTS a on "
                                         "a.MON$ATTACHMENT_ID = s.MON$ATTACHMENT_ID where a.MON$REMOTE_PROCESS "
                                         "containing 'quelmirapv' and s.MON$SQL_TEXT containing 'insert into'"))
                   .toInt()
            > 0;
    }
    // Gives the program's main window the input focus again (there is no window manager).
    void focusWindow(ProgramOnDisplay& program)
    {
        QVERIFY(!Xdotool(display->Name(), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), program.Window()})
                     .isNull());
    }
    // Closes the error the program shows (its error dialog, or the default error display)
    // with Enter, as the user does, and waits until it has gone.
    void dismissError(ProgramOnDisplay& program)
    {
        const QStringList search{QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--name"), QStringLiteral("^(Error|Ravelda Prefijo)$")};
        const QString box = Xdotool(display->Name(), search, 30000).section(u'\n', 0, 0);
        QVERIFY2(!box.isEmpty(), qPrintable(program.Output()));
        QVERIFY(!Xdotool(display->Name(), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), box}).isNull());
        QVERIFY(program.Key(QStringLiteral("Return")));
        QTRY_VERIFY_WITH_TIMEOUT(Xdotool(display->Name(), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                           QStringLiteral("--name"),
                                                           QStringLiteral("^(Error|Ravelda Prefijo)$")})
                                     .isNull(),
                                 10000);
        focusWindow(program);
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
    void init()
    {
        QVERIFY2(db->Run(QStringLiteral("delete from AJUSTE_CIERRE where AJCI_FECINI = current_date;")),
                 qPrintable(db->ErrorText()));
    }
    void cleanupTestCase()
    {
        db.reset();
        display.reset();
    }

    void savedOnceWhateverTheCut_data()
    {
        QTest::addColumn<bool>("committed");
        QTest::newRow("cut after the commit, its answer lost") << true;
        QTest::newRow("cut before the commit") << false;
    }
    void savedOnceWhateverTheCut()
    {
        QFETCH(bool, committed);
        const QStringList rates =
            db->Scalar(QStringLiteral("select list(P, ' ') from (select distinct cast(TAIV_PORC as integer) P from "
                                      "TARIFA_IVA order by 1)"))
                .toString()
                .split(u' ');
        QCOMPARE(rates.size(), 3);

        Relay relay;
        QVERIFY(relay.IsListening());
        TestInstallation installation;
        ProgramOnDisplay program(display->Name());
        QVERIFY2(program.Start(installation, relay.Entry(server)), qPrintable(program.Output()));
        // Enter in the company field connects; the focus goes to the start date.
        QVERIFY(program.TypeOrigin());
        QVERIFY(program.Key(QStringLiteral("Return")));
        QTRY_COMPARE_WITH_TIMEOUT(ProgramAttachments(*db), 1, 15000);

        // F5 rebuilds today's rows, F5 saves them: each answer of the server waits in the
        // relay until the test has looked at the database, and the connection is cut at the
        // chosen point.
        relay.HoldReplies();
        QVERIFY(program.Key(QStringLiteral("F5")));
        QVERIFY(program.Key(QStringLiteral("F5")));
        QElapsedTimer saving;
        saving.start();
        for (;;) {
            QTRY_VERIFY_WITH_TIMEOUT(relay.HeldReplies() > 0, 15000);
            const bool cut = committed ? ratesOfToday() == rates : saveWriting();
            if (cut) {
                relay.Cut();
                break;
            }
            QVERIFY2(saving.elapsed() < 60000, "the save did not come to the point of the cut");
            relay.ReleaseReply();
        }
        relay.Forward();
        QCOMPARE(ratesOfToday(), committed ? rates : QStringList());

        // The program says what happened; F2 fails on the lost connection as well.
        dismissError(program);
        QVERIFY(program.Key(QStringLiteral("F2")));
        dismissError(program);

        // Leaving the company field connects again; then F5 and F5.
        QTRY_COMPARE_WITH_TIMEOUT(ProgramAttachments(*db), 0, 15000);
        QVERIFY(program.Click(kCompanyField));
        QVERIFY(program.Key(QStringLiteral("Return")));
        QTRY_COMPARE_WITH_TIMEOUT(ProgramAttachments(*db), 1, 15000);
        QVERIFY(program.Key(QStringLiteral("F5")));
        QVERIFY(program.Key(QStringLiteral("F5")));
        QVERIFY(program.Key(QStringLiteral("Escape")));
        QVERIFY(program.WaitForEnd());
        QString how;
        QVERIFY2(program.EndedCleanly(how), qPrintable(how));

        QCOMPARE(ratesOfToday(), rates);
    }
};

QTEST_GUILESS_MAIN(tst_LostConnection)
#include "tst_LostConnection.moc"
