#include "platform/ConnectionDefaults.h"
#include "platform/RunHandler.h"
#include "platform/TApplication.h"
#include "platform/TClientDataSet.h"
#include "platform/TDateTimePicker.h"
#include "platform/TEdit.h"
#include "platform/TPanel.h"
#include "platform/TSQLConnection.h"
#include "platform/TSQLQuery.h"
#include "platform/TSpeedButton.h"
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

private slots:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>();
        QVERIFY2(db->IsValid(), qPrintable(db->ErrorText()));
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
    void cleanupTestCase() { db.reset(); }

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
        {
            QSettings settings(ConnectionDefaults::SettingsFile(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("Orbelon/Database"),
                              TestDatabase::Host() + u':' + db->Folder() + QStringLiteral("/missing/orbelon.fdb"));
            settings.setValue(QStringLiteral("Orbelon/User_Name"), TestDatabase::User());
            settings.setValue(QStringLiteral("Orbelon/Password"), TestDatabase::Password());
        }
        form.reset();
        form = std::make_unique<Tfquelmira>();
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
