#include "platform/data/ConnectionDefaults.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TSQLConnection.h"
#include "platform/data/TSQLQuery.h"
#include "platform/system/ShortDate.h"
#include "platform/ui/RunHandler.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TDateTimePicker.h"
#include "platform/ui/TEdit.h"
#include "platform/ui/TPanel.h"
#include "platform/ui/TSpeedButton.h"
#include "startup/Tfquelmira.h"
#include "support/MessageRecorder.h"
#include "support/ProgramLoop.h"
#include "support/ShowActive.h"
#include "support/TestCompany.h"
#include "support/TestDatabase.h"
#include "support/TestInstallation.h"

#include <QtTest>
#include <memory>

namespace {
using Kind = TMessageDisplay::Kind;
const QString kNothingPosted = QStringLiteral("No se pudo contabilizar las facturas.");
const QString kPostingCaption = QStringLiteral("Generando informe. espere un momento...");

// The demo invoices are dated on days of the current month and the two before it.
QDate firstDemoDay()
{
    const QDate today = QDate::currentDate();
    return QDate(today.year(), today.month(), 1).addMonths(-2);
}
}

// The posting run (F2 button): the posting procedure over the date range and the prefix,
// a message when nothing was posted, then the end of the program.
class tst_Tfquelmira_posting : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // A company database whose posting procedure each test writes itself, with counters
    // that survive the procedure's own errors (sequences are outside transactions).
    std::unique_ptr<TestDatabase> scratch;
    std::unique_ptr<TestInstallation> installation;
    std::unique_ptr<MessageRecorder> messages;
    std::unique_ptr<Tfquelmira> form;

    void showActive() { QVERIFY(ShowActive(form.get())); }

    // Invoices of a prefix that are not posted yet.
    int unposted(const QString& prefix)
    {
        return db->Scalar(QStringLiteral("select count(*) from FACTURA_CONTADO where FACO_ASIENTO is null "
                                         "and FACO_PREFIJO = '%1'")
                              .arg(prefix))
            .toInt();
    }

    void setRange(const QDate& start, const QDate& end)
    {
        form->EFecIni->SetDate(start);
        form->EFecFin->SetDate(end);
    }

    // A new window whose connection defaults name database, with the test login.
    void reopenWithDefaults(const QString& database)
    {
        form.reset();
        {
            QSettings settings(ConnectionDefaults::SettingsFile(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("Orbelon/Database"), database);
            settings.setValue(QStringLiteral("Orbelon/User_Name"), TestDatabase::User());
            settings.setValue(QStringLiteral("Orbelon/Password"), TestDatabase::Password());
        }
        form = std::make_unique<Tfquelmira>();
    }

    // Gives a prefix of its own count unposted invoices dated today, in place of any it had.
    void addInvoicesOfToday(const QString& prefix, int count)
    {
        QString script = QStringLiteral("delete from FACTURA_CONTADO where FACO_PREFIJO = '%1';\n").arg(prefix);
        for (int n = 1; n <= count; ++n)
            script += QStringLiteral("insert into FACTURA_CONTADO (FACO_PREFIJO, FACO_NUMERO, FACO_FECHA, "
                                     "FACO_BASE_19, FACO_IVA_19) values ('%1', %2, current_date, 1000, 190);\n")
                          .arg(prefix)
                          .arg(n);
        QVERIFY2(db->Run(script), qPrintable(db->ErrorText()));
    }

    // Replaces the scratch database's posting procedure; body is its PSQL block.
    void writePostingProcedure(const QString& returns, const QString& body)
    {
        QVERIFY2(scratch->Run(QStringLiteral("set term ^ ;\n"
                                             "create or alter procedure CONTADO_PAVONEL_PREF (FECINI varchar(20), "
                                             "FECFIN varchar(20), PREFIJO varchar(20)) returns (%1) as %2^\n"
                                             "set term ; ^")
                                  .arg(returns, body)),
                 qPrintable(scratch->ErrorText()));
    }

    int sequence(const QString& name)
    {
        return scratch->Scalar(QStringLiteral("select gen_id(%1, 0) from RDB$DATABASE").arg(name)).toInt();
    }

private slots:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>();
        QVERIFY2(db->IsValid(), qPrintable(db->ErrorText()));
        scratch = std::make_unique<TestDatabase>(TestDatabase::SchemaOnly);
        QVERIFY2(scratch->IsValid(), qPrintable(scratch->ErrorText()));
        QVERIFY2(scratch->Run(QStringLiteral("create sequence FILAS_LEIDAS;\ncreate sequence LLAMADAS;")),
                 qPrintable(scratch->ErrorText()));
    }
    void init()
    {
        installation = std::make_unique<TestInstallation>();
        installation->WriteFile(QStringLiteral("SERVIDORES.cfg"), ServerEntryFor(*db, QStringLiteral("001")).toLocal8Bit() + "\r\n");
        messages = std::make_unique<MessageRecorder>();
        form = std::make_unique<Tfquelmira>();
    }
    void cleanup()
    {
        form.reset();
        messages.reset();
        installation.reset();
    }
    void cleanupTestCase()
    {
        scratch.reset();
        db.reset();
    }

    void postingEndsTheProgram()
    {
        showActive();
        form->Tusua->setText(TestDatabase::User());
        form->TClave->setText(TestDatabase::Password());
        form->Cia->setText(QStringLiteral("001"));
        form->Cia->setFocus();
        QTest::keyClick(form->Cia, Qt::Key_Return);
        QVERIFY(form->Orbelon->Connected());
        QVERIFY(unposted(QStringLiteral("PV")) > 0);

        // Chosen in the pickers after connecting; the focus stays in Pref, as the F2 button
        // never takes it, so no new connection resets them.
        setRange(firstDemoDay(), QDate::currentDate());
        form->Pref->setFocus();
        QTest::keyClicks(form->Pref, QStringLiteral("PV"));
        QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);

        QVERIFY2(messages->requests.isEmpty(), qPrintable(messages->texts(Kind::ErrorDisplay).join('\n')));
        QCOMPARE(form->CRepArticulos->CommandText,
                 QStringLiteral("select * from contado_pavonel_pref('%1', '%2', 'PV')")
                     .arg(firstDemoDay().toString(QStringLiteral("d/MM/yyyy")),
                          QDate::currentDate().toString(QStringLiteral("d/MM/yyyy"))));
        QVERIFY(!form->CRepArticulos->Active());
        QVERIFY(!form->SQLQuery1->Active());
        QVERIFY(!form->Panel5->isVisible());
        QCOMPARE(form->Panel5->Caption(), kPostingCaption);
        QCOMPARE(RunProgramLoop(5000), 0);
        // The posting is kept once the result is closed.
        QCOMPARE(unposted(QStringLiteral("PV")), 0);
    }

    void emptyResultIsReportedAndEndsTheProgram_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("monthsBack");
        QTest::newRow("unknown prefix") << "ZZ" << 0;
        QTest::newRow("empty prefix") << "" << 0;
        QTest::newRow("prefix holding a quote") << "O'B" << 0;
        QTest::newRow("no invoice in the range") << "FV" << 12;
    }
    void emptyResultIsReportedAndEndsTheProgram()
    {
        QFETCH(QString, prefix);
        QFETCH(int, monthsBack);
        db->Apply(*form->Orbelon);
        const int before = unposted(QStringLiteral("FV"));
        setRange(firstDemoDay().addMonths(-monthsBack), QDate::currentDate().addMonths(-monthsBack));
        form->Pref->setText(prefix);

        form->SpeedButton3Click(form->SpeedButton3);

        QCOMPARE(messages->texts(Kind::Message), QStringList{kNothingPosted});
        QCOMPARE(messages->requests.size(), 1);
        QVERIFY(!form->CRepArticulos->Active());
        QCOMPARE(RunProgramLoop(5000), 0);
        QCOMPARE(unposted(QStringLiteral("FV")), before);
    }

    void postingTwicePostsNothingTheSecondTime()
    {
        db->Apply(*form->Orbelon);
        setRange(firstDemoDay(), QDate::currentDate());
        form->Pref->setText(QStringLiteral("CA"));
        form->SpeedButton3Click(form->SpeedButton3);
        QVERIFY(messages->requests.isEmpty());
        QCOMPARE(RunProgramLoop(5000), 0);

        form.reset();
        form = std::make_unique<Tfquelmira>();
        db->Apply(*form->Orbelon);
        setRange(firstDemoDay(), QDate::currentDate());
        form->Pref->setText(QStringLiteral("CA"));
        form->SpeedButton3Click(form->SpeedButton3);
        QCOMPARE(messages->texts(Kind::Message), QStringList{kNothingPosted});
        QCOMPARE(RunProgramLoop(5000), 0);
    }

    void failedRunLeavesTheWindowOpen()
    {
        // Before any connection step the connection logs in with the configured defaults,
        // here a database that does not exist on the test server.
        reopenWithDefaults(TestDatabase::Host() + u':' + db->Folder() + QStringLiteral("/missing/orbelon.fdb"));
        showActive();
        QVERIFY(!form->Orbelon->Connected());
        form->Pref->setText(QStringLiteral("FV"));
        setRange(firstDemoDay(), QDate::currentDate());
        const int before = unposted(QStringLiteral("FV"));

        QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);  // disabled: nothing happens
        QVERIFY(messages->requests.isEmpty());
        // As the window's key handler runs it for F2, whether the button is enabled or not.
        QVERIFY(!RunHandler([&] { form->SpeedButton3Click(form.get()); }));

        const QStringList errors = messages->texts(Kind::ErrorDisplay);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].startsWith(QStringLiteral("dbExpress Error: [0x0015]: Connection failed\r\n"
                                                     "SQL Server Error: I/O error")),
                 qPrintable(errors[0]));
        QVERIFY(form->Panel5->isVisible());
        QCOMPARE(form->Panel5->Caption(), kPostingCaption);
        QVERIFY(!form->CRepArticulos->Active());
        QVERIFY(!form->SQLQuery1->Active());
        QVERIFY(!form->Orbelon->Connected());
        QVERIFY(messages->texts(Kind::Message).isEmpty());
        QCOMPARE(RunProgramLoop(300), -1);
        QVERIFY(form->isVisible());

        // A new run with a reachable database goes through and ends the program.
        db->Apply(*form->Orbelon);
        QVERIFY(RunHandler([&] { form->SpeedButton3Click(form.get()); }));
        QCOMPARE(messages->texts(Kind::ErrorDisplay).size(), 1);
        QVERIFY(!form->Panel5->isVisible());
        QCOMPARE(RunProgramLoop(5000), 0);
        QVERIFY(unposted(QStringLiteral("FV")) < before);
    }

    // F2 before any connection step: opening the posting result logs in with the
    // installation's default database, user name and password, and posts there.
    void postingBeforeAnyConnectionUsesTheDefaults()
    {
        addInvoicesOfToday(QStringLiteral("DF"), 3);
        reopenWithDefaults(db->ConnectionString());
        showActive();
        QVERIFY(!form->Orbelon->Connected());
        QCOMPARE(QStringList(form->Orbelon->Params), QStringList(ConnectionDefaults::Params()));
        setRange(QDate::currentDate(), QDate::currentDate());
        form->Pref->setText(QStringLiteral("DF"));

        // As the window's key handler runs it for F2, the button still disabled.
        QVERIFY(RunHandler([&] { form->SpeedButton3Click(form.get()); }));

        QVERIFY2(messages->requests.isEmpty(), qPrintable(messages->texts(Kind::ErrorDisplay).join('\n')));
        QVERIFY(form->Orbelon->Connected());
        QCOMPARE(form->Orbelon->Params.Values(QStringLiteral("Database")), db->ConnectionString());
        QCOMPARE(RunProgramLoop(5000), 0);
        QCOMPARE(unposted(QStringLiteral("DF")), 0);
    }

    // Each value travels as a quoted literal: a prefix that would end the literal and
    // change the statement is only a prefix that matches no invoice.
    void aPrefixCannotChangeTheStatement_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("error");  // the start of the error shown; none: the empty result's message
        // Unquoted this would post the invoices of IN; quoted it names no invoice.
        QTest::newRow("closing the call") << "IN') --" << "";
        // Unquoted a second statement; quoted a text too long for the procedure's argument.
        QTest::newRow("a second statement")
            << "x', '') ; delete from AJUSTE_CIERRE --"
            << "SQL Server Error: arithmetic exception, numeric overflow, or string truncation\r\n"
               "-string right truncation";
    }
    void aPrefixCannotChangeTheStatement()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, error);
        addInvoicesOfToday(QStringLiteral("IN"), 2);
        QVERIFY2(db->Run(QStringLiteral("insert into AJUSTE_CIERRE values (0, current_date, current_date, 19, 0.8);\n"
                                        "insert into AJUSTE_CIERRE values (0, current_date, current_date, 5, 0.8);")),
                 qPrintable(db->ErrorText()));
        const int adjustments = db->Scalar(QStringLiteral("select count(*) from AJUSTE_CIERRE")).toInt();
        db->Apply(*form->Orbelon);
        showActive();
        setRange(QDate::currentDate(), QDate::currentDate());
        form->Pref->setText(prefix);

        RunHandler([&] { form->SpeedButton3Click(form->SpeedButton3); });

        QCOMPARE(db->Scalar(QStringLiteral("select count(*) from AJUSTE_CIERRE")).toInt(), adjustments);
        QCOMPARE(unposted(QStringLiteral("IN")), 2);
        QCOMPARE(messages->requests.size(), 1);
        if (error.isEmpty()) {
            QCOMPARE(messages->texts(Kind::Message), QStringList{kNothingPosted});
            QCOMPARE(RunProgramLoop(5000), 0);
        } else {
            const QStringList errors = messages->texts(Kind::ErrorDisplay);
            QCOMPARE(errors.size(), 1);
            QVERIFY2(errors[0].startsWith(error), qPrintable(errors[0]));
            QVERIFY(form->Panel5->isVisible());
        }
        const QString today = DateToStr(QDate::currentDate());
        QCOMPARE(form->CRepArticulos->CommandText,
                 QStringLiteral("select * from contado_pavonel_pref('%1', '%1', '%2')")
                     .arg(today, QString(prefix).replace(u'\'', QStringLiteral("''"))));
    }

    // A result longer than one packet: the first 1000 rows are fetched and the result is
    // closed; the run ends as for any result with rows. The procedure counts the rows the
    // server made; with a row this wide the client reads only a few rows ahead of the
    // 1000 (about 50), so a result read to its end is told from one packet.
    void longResultIsReadOnePacketOnly()
    {
        writePostingProcedure(QStringLiteral("FILA integer, RELLENO varchar(32000)"),
                              QStringLiteral("declare i integer = 0; begin while (i < 1500) do begin "
                                             "i = i + 1; FILA = gen_id(FILAS_LEIDAS, 1); RELLENO = ''; suspend; "
                                             "end end"));
        scratch->Apply(*form->Orbelon);
        const int before = sequence(QStringLiteral("FILAS_LEIDAS"));

        QVERIFY(RunHandler([&] { form->SpeedButton3Click(form->SpeedButton3); }));

        QVERIFY2(messages->requests.isEmpty(), qPrintable(messages->texts(Kind::ErrorDisplay).join('\n')));
        QVERIFY(!form->CRepArticulos->Active());
        QVERIFY(!form->SQLQuery1->Active());
        QVERIFY(!form->Panel5->isVisible());
        QCOMPARE(RunProgramLoop(5000), 0);
        const int produced = sequence(QStringLiteral("FILAS_LEIDAS")) - before;
        QVERIFY2(produced >= 1000 && produced < 1500, qPrintable(QString::number(produced)));
    }

    // An error the posting procedure raises leaves the run at once: shown by the default
    // error display with the database layer's text, the status panel left showing, the
    // window open. The next F2 is a whole new run.
    void procedureErrorLeavesTheWindowOpen()
    {
        writePostingProcedure(
            QStringLiteral("ASIENTO integer"),
            QStringLiteral("declare n integer; declare desde date; declare hasta date; begin "
                           "n = gen_id(LLAMADAS, 1); "
                           "select FECHA from FECHA_DE_TEXTO(:FECINI) into :desde; "
                           "select FECHA from FECHA_DE_TEXTO(:FECFIN) into :hasta; "
                           "if (desde > hasta) then exception E_FECHA_NO_VALIDA "
                           "'Fecha inicial posterior a la final: ' || FECINI; "
                           "ASIENTO = n; suspend; end"));
        scratch->Apply(*form->Orbelon);
        showActive();
        const int calls = sequence(QStringLiteral("LLAMADAS"));
        setRange(QDate(2023, 3, 31), QDate(2023, 3, 1));
        form->Pref->setText(QStringLiteral("FV"));

        QVERIFY(!RunHandler([&] { form->SpeedButton3Click(form->SpeedButton3); }));

        QCOMPARE(sequence(QStringLiteral("LLAMADAS")), calls + 1);
        const QStringList errors = messages->texts(Kind::ErrorDisplay);
        QCOMPARE(errors.size(), 1);
        static const QRegularExpression shown(QStringLiteral(
            "^SQL Server Error: exception \\d+\r\n-E_FECHA_NO_VALIDA\r\n"
            "-Fecha inicial posterior a la final: 31/03/2023\r\n"
            "-At procedure 'CONTADO_PAVONEL_PREF' line: \\d+, col: \\d+\\.$"));
        QVERIFY2(shown.match(errors[0]).hasMatch(), qPrintable(errors[0]));
        QVERIFY(form->Panel5->isVisible());
        QCOMPARE(form->Panel5->Caption(), kPostingCaption);
        QVERIFY(!form->CRepArticulos->Active());
        QVERIFY(!form->SQLQuery1->Active());
        QVERIFY(form->Orbelon->Connected());
        QCOMPARE(RunProgramLoop(300), -1);
        QVERIFY(form->isVisible());

        // Again, with the panel's caption changed meanwhile: a complete new run.
        form->Panel5->SetCaption(QStringLiteral("otra cosa"));
        QVERIFY(!RunHandler([&] { form->SpeedButton3Click(form->SpeedButton3); }));
        QCOMPARE(sequence(QStringLiteral("LLAMADAS")), calls + 2);
        QCOMPARE(messages->texts(Kind::ErrorDisplay), QStringList({errors[0], errors[0]}));
        QCOMPARE(form->Panel5->Caption(), kPostingCaption);

        // With the dates in order the run goes through and ends the program.
        setRange(QDate(2023, 3, 1), QDate(2023, 3, 31));
        QVERIFY(RunHandler([&] { form->SpeedButton3Click(form->SpeedButton3); }));
        QCOMPARE(sequence(QStringLiteral("LLAMADAS")), calls + 3);
        QCOMPARE(messages->requests.size(), 2);
        QCOMPARE(RunProgramLoop(5000), 0);
    }

    // What the user did while the run blocked the window reaches the loop after the run:
    // a second F2, a held F2's repeats, the second click of a double click. Once the run
    // has closed the window none of it is handled: the procedure runs once, the closing
    // handler once, and the program ends.
    void inputQueuedDuringTheRunIsDropped_data()
    {
        QTest::addColumn<int>("keyDowns");
        QTest::addColumn<bool>("autoRepeat");
        QTest::newRow("F2 twice") << 2 << false;
        QTest::newRow("F2 held: six key-downs, repeated") << 6 << true;
        QTest::newRow("double click on the F2 button") << 0 << false;
    }
    void inputQueuedDuringTheRunIsDropped()
    {
        QFETCH(int, keyDowns);
        QFETCH(bool, autoRepeat);
        writePostingProcedure(QStringLiteral("ASIENTO integer"),
                              QStringLiteral("begin ASIENTO = gen_id(LLAMADAS, 1); suspend; end"));
        scratch->Apply(*form->Orbelon);
        showActive();
        form->SpeedButton3->setEnabled(true);  // as a connection step leaves it
        form->Pref->setFocus();
        int closes = 0;
        const auto formClose = form->OnClose;
        form->OnClose = [&](TObject* sender, TCloseAction& action) {
            ++closes;
            formClose(sender, action);
        };
        const int calls = sequence(QStringLiteral("LLAMADAS"));

        // Queued as the system queues them, before the loop hands anything out.
        QWidget* focused = QApplication::focusWidget();
        for (int n = 0; n < keyDowns; ++n) {
            const bool repeated = autoRepeat && n > 0;
            QCoreApplication::postEvent(focused, new QKeyEvent(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier,
                                                               QString(), repeated));
            if (!autoRepeat || n == keyDowns - 1)
                QCoreApplication::postEvent(focused, new QKeyEvent(QEvent::KeyRelease, Qt::Key_F2, Qt::NoModifier));
        }
        if (keyDowns == 0) {
            const QPointF at = QRectF(form->SpeedButton3->rect()).center();
            const QPointF global = form->SpeedButton3->mapToGlobal(at);
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                            QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(form->SpeedButton3,
                                            new QMouseEvent(type, at, global, Qt::LeftButton,
                                                            type == QEvent::MouseButtonRelease ? Qt::NoButton
                                                                                               : Qt::LeftButton,
                                                            Qt::NoModifier));
        }

        QCOMPARE(RunProgramLoop(5000), 0);

        QCOMPARE(sequence(QStringLiteral("LLAMADAS")), calls + 1);
        QCOMPARE(closes, 1);
        QVERIFY2(messages->requests.isEmpty(), qPrintable(messages->texts(Kind::ErrorDisplay).join('\n')));
        QVERIFY(form->isVisible());  // until program end
    }

    // A run that raised leaves the window open; a later F2, also one already queued behind
    // the failing one, is a new run.
    void keyQueuedBehindAFailedRunRunsAgain()
    {
        writePostingProcedure(QStringLiteral("ASIENTO integer"),
                              QStringLiteral("begin ASIENTO = gen_id(LLAMADAS, 1); if (mod(ASIENTO, 2) = 1) then "
                                             "exception E_FECHA_NO_VALIDA 'Una de cada dos'; suspend; end"));
        scratch->Apply(*form->Orbelon);
        showActive();
        form->Pref->setFocus();
        // The first of the two runs fails, the second goes through.
        if (sequence(QStringLiteral("LLAMADAS")) % 2 == 1)
            QVERIFY(scratch->Run(QStringLiteral("select gen_id(LLAMADAS, 1) from RDB$DATABASE;")));
        const int calls = sequence(QStringLiteral("LLAMADAS"));
        for (int n = 0; n < 3; ++n)
            QCoreApplication::postEvent(QApplication::focusWidget(),
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier));

        QCOMPARE(RunProgramLoop(5000), 0);

        QCOMPARE(sequence(QStringLiteral("LLAMADAS")), calls + 2);
        QCOMPARE(messages->texts(Kind::ErrorDisplay).size(), 1);
        QVERIFY(messages->texts(Kind::ErrorDisplay).first().contains(QStringLiteral("Una de cada dos")));
    }

    void closingDropsAnOpenPostingResult()
    {
        db->Apply(*form->Orbelon);
        form->CRepArticulos->PacketRecords = 1;  // keeps the query open on the rest
        form->CRepArticulos->CommandText = QStringLiteral("select * from TARIFA_IVA");
        form->CRepArticulos->Open();
        QVERIFY(form->SQLQuery1->Active());

        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
        QVERIFY(!form->CRepArticulos->Active());
        QVERIFY(!form->SQLQuery1->Active());
        QCOMPARE(RunProgramLoop(5000), 0);
        QVERIFY(messages->requests.isEmpty());
    }
};

int main(int argc, char** argv)
{
    // The demo database's posting procedure reads day-first dates: the tests run as on a
    // workstation set to Spanish (Colombia), whose short date format is d/MM/yy.
    qputenv("LC_ALL", "es_CO.UTF-8");
    TApplication app(argc, argv);
    TApplication::SetTitle(QStringLiteral("Ravelda Prefijo"));
    tst_Tfquelmira_posting test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Tfquelmira_posting.moc"
