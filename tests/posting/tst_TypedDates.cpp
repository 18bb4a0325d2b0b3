// Dates typed into the two pickers with their separators, as a cashier types them, under
// the regional date formats the tool meets; then the prefix and F2. The posting procedure
// of the test company records the texts it receives.
//
// Each regional setting runs in a child process of this same program; the parent owns the
// database and reads what the procedure received.

#include "platform/data/TSQLConnection.h"
#include "platform/ui/TDateTimePicker.h"
#include "platform/ui/TEdit.h"
#include "startup/Tfquelmira.h"
#include "support/ChildUnderSetting.h"
#include "support/MessageRecorder.h"
#include "support/PressKey.h"
#include "support/ProgramLoop.h"
#include "support/ShowActive.h"
#include "support/TestCompany.h"
#include "support/TestDatabase.h"
#include "support/TestInstallation.h"
#include "support/TestMain.h"

#include <memory>

namespace {
// Set in a child's environment: the server entry of the test company, then the keys.
const char* const kServerVariable = "QUELMIRA_TYPED_DATES_SERVER";
const char* const kStartVariable = "QUELMIRA_TYPED_DATES_START";
const char* const kEndVariable = "QUELMIRA_TYPED_DATES_END";
const char* const kPrefixVariable = "QUELMIRA_TYPED_DATES_PREFIX";
}

// What a child process does: logs in by typing, then types both dates and the prefix,
// each followed by Enter, and presses F2. Fails where a key leaves a field too early.
class TypingInChild : public QObject {
    Q_OBJECT

private slots:
    void typeAndPost()
    {
        TestInstallation installation;
        installation.WriteFile(QStringLiteral("SERVIDORES.cfg"), qgetenv(kServerVariable) + "\r\n");
        MessageRecorder messages;
        Tfquelmira form;
        QVERIFY(ShowActive(&form));

        // The focus starts in the server box, on the test company's server.
        PressKey(&form, Qt::Key_Return);
        TypeText(&form, TestDatabase::User());
        PressKey(&form, Qt::Key_Return);
        TypeText(&form, TestDatabase::Password());
        PressKey(&form, Qt::Key_Return);
        TypeText(&form, QStringLiteral("001"));
        PressKey(&form, Qt::Key_Return);  // leaves the company field: connects
        QVERIFY2(form.Orbelon->Connected(), qPrintable(messages.texts(TMessageDisplay::Kind::ErrorDisplay).join('\n')));
        QCOMPARE(QApplication::focusWidget(), form.EFecIni);

        TypeText(&form, qEnvironmentVariable(kStartVariable));
        QCOMPARE(QApplication::focusWidget(), form.EFecIni);
        PressKey(&form, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form.EFecFin);
        TypeText(&form, qEnvironmentVariable(kEndVariable));
        QCOMPARE(QApplication::focusWidget(), form.EFecFin);
        PressKey(&form, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form.Pref);
        TypeText(&form, qEnvironmentVariable(kPrefixVariable));
        QCOMPARE(form.Pref->text(), qEnvironmentVariable(kPrefixVariable));
        // The picker's text is written with ASCII digits, whatever digits the locale has.
        QVERIFY2(!form.EFecIni->text().contains(QRegularExpression(QStringLiteral("[^0-9/.-]"))),
                 qPrintable(form.EFecIni->text()));

        PressKey(&form, Qt::Key_F2);
        QVERIFY2(messages.requests.isEmpty(), qPrintable(messages.requests.value(0).text));
        QCOMPARE(RunProgramLoop(5000), 0);
    }
};

class tst_TypedDates : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    QString server;
    int runs = 0;

private slots:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(TestDatabase::SchemaOnly);
        QVERIFY2(db->IsValid(), qPrintable(db->ErrorText()));
        server = ServerEntryFor(*db, QStringLiteral("001"));
        QVERIFY(!server.isEmpty());
        // The posting procedure keeps the texts it was called with, and returns a row so
        // that nothing is reported.
        QVERIFY2(db->Run(QStringLiteral(
                     "create table RECIBIDO (FECINI varchar(20), FECFIN varchar(20), PREFIJO varchar(20));\n"
                     "commit;\n"
                     "set term ^ ;\n"
                     "create or alter procedure CONTADO_PAVONEL_PREF (FECINI varchar(20), FECFIN varchar(20), "
                     "PREFIJO varchar(20)) returns (ASIENTO integer) as begin "
                     "insert into RECIBIDO values (:FECINI, :FECFIN, :PREFIJO); ASIENTO = 1; suspend; end^\n"
                     "set term ; ^")),
                 qPrintable(db->ErrorText()));
    }
    void cleanupTestCase() { db.reset(); }

    void typedDatesReachTheProcedure_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("start");     // keys typed into Desde
        QTest::addColumn<QString>("end");       // keys typed into Hasta
        QTest::addColumn<QString>("received");  // start and end as the procedure gets them
        // Short date d/MM/yyyy.
        QTest::newRow("Spanish (Colombia), two-digit days and months")
            << "es_CO.UTF-8" << "01/06/2026" << "15/06/2026" << "1/06/2026 15/06/2026";
        QTest::newRow("Spanish (Colombia), one-digit days and months")
            << "es_CO.UTF-8" << "1/6/2026" << "9/7/2026" << "1/06/2026 9/07/2026";
        QTest::newRow("Spanish (Colombia), as the picker shows it")
            << "es_CO.UTF-8" << "1/06/2026" << "30/06/2026" << "1/06/2026 30/06/2026";
        QTest::newRow("Spanish (Colombia), another separator")
            << "es_CO.UTF-8" << "01-06-2026" << "2.6.2026" << "1/06/2026 2/06/2026";
        QTest::newRow("no regional setting: Spanish (Colombia)")
            << "C" << "01/06/2026" << "15/06/2026" << "1/06/2026 15/06/2026";
        // yyyy-MM-dd.
        QTest::newRow("Swedish, year first with -") << "sv_SE.UTF-8" << "2026-06-01" << "2026-06-15"
                                                    << "2026-06-01 2026-06-15";
        // M/d/yyyy.
        QTest::newRow("English (US), month first") << "en_US.UTF-8" << "6/1/2026" << "12/15/2026"
                                                   << "6/1/2026 12/15/2026";
        // dd.MM.yyyy.
        QTest::newRow("German, day first with .") << "de_DE.UTF-8" << "01.06.2026" << "15.6.2026"
                                                  << "01.06.2026 15.06.2026";
        // d/M/yyyy with direction marks, shown with Arabic-Indic digits by the locale.
        QTest::newRow("Arabic (Egypt), ASCII digits typed and written")
            << "ar_EG.UTF-8" << "1/6/2026" << "15/6/2026" << "1/6/2026 15/6/2026";
    }
    void typedDatesReachTheProcedure()
    {
        QFETCH(QString, setting);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, received);
        // Each run posts under a prefix of its own.
        const QString prefix = QStringLiteral("Z%1").arg(++runs);

        QProcessEnvironment variables;
        variables.insert(QString::fromLatin1(kServerVariable), server);
        variables.insert(QString::fromLatin1(kStartVariable), start);
        variables.insert(QString::fromLatin1(kEndVariable), end);
        variables.insert(QString::fromLatin1(kPrefixVariable), prefix);
        const ChildRun child = RunUnderSetting(setting, variables);
        QVERIFY2(child.succeeded, qPrintable(child.standardOutput + child.standardError));

        const QVariant got = db->Scalar(
            QStringLiteral("select list(FECINI || ' ' || FECFIN) from RECIBIDO where PREFIJO = '%1'").arg(prefix));
        QCOMPARE(got.toString(), received);
    }
};

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TApplication::SetTitle(QStringLiteral("Ravelda Prefijo"));
    if (qEnvironmentVariableIsSet(kServerVariable)) {
        TypingInChild child;
        return QTest::qExec(&child, {argv[0]});
    }
    tst_TypedDates test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_TypedDates.moc"
