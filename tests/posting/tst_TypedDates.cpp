// Dates typed into the two pickers with their separators, as a cashier types them, under
// the regional date formats the tool meets; then the prefix and F2. The posting procedure
// of the test company records the texts it receives. Also: a picker entered by a click on
// one of its parts, by Tab, Shift+Tab or Enter, then a whole date (or the clicked part
// alone) typed, Tab and F2, with keys and clicks going through the window as the window
// system delivers them.
//
// Each regional setting runs in a child process of this same program; the parent owns the
// database and reads what the procedure received.

#include "platform/data/TSQLConnection.h"
#include "platform/ui/TDateTimePicker.h"
#include "platform/ui/TEdit.h"
#include "startup/Tfquelmira.h"
#include "support/ChildUnderSetting.h"
#include "support/MessageRecorder.h"
#include "support/PickerInput.h"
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
// For a picker entered in a given way: the picker ("EFecIni" or "EFecFin"), the way in
// ("click" and where, "Tab", "Shift+Tab", "Enter") and the keys typed there.
const char* const kPickerVariable = "QUELMIRA_TYPED_DATES_PICKER";
const char* const kEntryVariable = "QUELMIRA_TYPED_DATES_ENTRY";
const char* const kKeysVariable = "QUELMIRA_TYPED_DATES_KEYS";
}

// What a child process does: logs in by typing, then either types both dates and the
// prefix, each followed by Enter, and presses F2, or enters one picker in a given way and
// types there. Fails where a key leaves a field too early.
class TypingInChild : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> installation;
    std::unique_ptr<MessageRecorder> recorder;
    std::unique_ptr<Tfquelmira> window;

private slots:
    // The window over an installation whose server list names the test company's server,
    // logged in by typing: from the server box to the company field and Enter there.
    void init()
    {
        installation = std::make_unique<TestInstallation>();
        installation->WriteFile(QStringLiteral("SERVIDORES.cfg"), qgetenv(kServerVariable) + "\r\n");
        recorder = std::make_unique<MessageRecorder>();
        window = std::make_unique<Tfquelmira>();
        Tfquelmira& form = *window;
        QVERIFY(ShowActive(&form));
        // The focus starts in the server box, on the test company's server.
        PressKey(&form, Qt::Key_Return);
        TypeText(&form, TestDatabase::User());
        PressKey(&form, Qt::Key_Return);
        TypeText(&form, TestDatabase::Password());
        PressKey(&form, Qt::Key_Return);
        TypeText(&form, QStringLiteral("001"));
        PressKey(&form, Qt::Key_Return);  // leaves the company field: connects
        QVERIFY2(form.Orbelon->Connected(), qPrintable(recorder->texts(TMessageDisplay::Kind::ErrorDisplay).join('\n')));
        QCOMPARE(QApplication::focusWidget(), form.EFecIni);
    }
    void cleanup()
    {
        window.reset();
        recorder.reset();
        installation.reset();
    }

    void typeAndPost()
    {
        Tfquelmira& form = *window;
        const MessageRecorder& messages = *recorder;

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

    // Logged in (the focus on the start date), enters the picker in the given way, types the
    // keys, leaves by Tab and presses F2.
    void enterTypeAndPost()
    {
        Tfquelmira& form = *window;
        const MessageRecorder& messages = *recorder;
        const bool start = qEnvironmentVariable(kPickerVariable) == QLatin1String("EFecIni");
        TDateTimePicker* picker = start ? form.EFecIni : form.EFecFin;
        const QString entry = qEnvironmentVariable(kEntryVariable);

        if (entry.startsWith(QLatin1String("click "))) {
            // From the other picker.
            if (start)
                KeyToWindow(&form, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), start ? form.EFecFin : form.EFecIni);
            ClickInWindow(&form, PointNamed(picker, entry.mid(6)));
        } else if (entry == QLatin1String("Tab") || entry == QLatin1String("Enter")) {
            // The start date from the company field, which logs in again on the way; the end
            // date from the start date.
            if (start)
                KeyToWindow(&form, Qt::Key_Backtab, Qt::ShiftModifier);
            KeyToWindow(&form, entry == QLatin1String("Tab") ? Qt::Key_Tab : Qt::Key_Return);
        } else if (entry == QLatin1String("Shift+Tab")) {
            QVERIFY(start);  // leaving the prefix field for the end date logs in again
            KeyToWindow(&form, Qt::Key_Tab);
            KeyToWindow(&form, Qt::Key_Backtab, Qt::ShiftModifier);
        }
        QVERIFY2(messages.requests.isEmpty(), qPrintable(messages.requests.value(0).text));
        QCOMPARE(QApplication::focusWidget(), picker);

        TypeToWindow(&form, qEnvironmentVariable(kKeysVariable));
        KeyToWindow(&form, Qt::Key_Tab);
        if (start) {
            QCOMPARE(QApplication::focusWidget(), form.EFecFin);
            KeyToWindow(&form, Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), form.Pref);
        TypeToWindow(&form, qEnvironmentVariable(kPrefixVariable));
        QCOMPARE(form.Pref->text(), qEnvironmentVariable(kPrefixVariable));
        KeyToWindow(&form, Qt::Key_F2);
        QVERIFY2(messages.requests.isEmpty(), qPrintable(messages.requests.value(0).text));
        QCOMPARE(RunProgramLoop(5000), 0);
    }
};

class tst_TypedDates : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    QString server;
    int runs = 0;

    // Runs a child under setting with these variables, the server and a prefix of its own
    // added, and checks that it posted once and what the posting procedure received then.
    void postInChild(const QString& setting, QProcessEnvironment variables, const QString& received)
    {
        const QString prefix = QStringLiteral("Z%1").arg(++runs);
        variables.insert(QString::fromLatin1(kServerVariable), server);
        variables.insert(QString::fromLatin1(kPrefixVariable), prefix);
        const ChildRun child = RunUnderSetting(setting, variables);
        QVERIFY2(child.succeeded, qPrintable(child.standardOutput + child.standardError));
        QCOMPARE(PostingCallsOf(*db, prefix), received);
    }

private slots:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(TestDatabase::SchemaOnly);
        QVERIFY2(db->IsValid(), qPrintable(db->ErrorText()));
        server = ServerEntryFor(*db, QStringLiteral("001"));
        QVERIFY(!server.isEmpty());
        QVERIFY2(RecordPostingCalls(*db), qPrintable(db->ErrorText()));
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

        QProcessEnvironment variables;
        variables.insert(QString::fromLatin1(kStartVariable), start);
        variables.insert(QString::fromLatin1(kEndVariable), end);
        postInChild(setting, variables, received);
    }

    // Right after a picker got the focus (a click on its first part, Tab, Shift+Tab, Enter)
    // a whole date typed with "/", "-" or "." becomes its date; a click on another part or
    // on a separator selects that part (the nearest one), which the digits typed replace.
    // Under a day-first and a year-first setting; the other date stays today. (Shift+Tab
    // into the end date comes from the prefix field, whose exit logs in again and puts the
    // focus on the start date.)
    void enteredPickerTakesTheTypedDate_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("received");  // start and end as the procedure gets them

        const QDate today = QDate::currentDate();
        const QDate typed(2026, 12, 13);
        // A part typed alone: digits that change it whatever today is.
        const QString day = today.day() == 7 ? QStringLiteral("8") : QStringLiteral("7");
        const QString month = today.month() == 12 ? QStringLiteral("1") : QStringLiteral("12");
        const QString year = today.year() == 2032 ? QStringLiteral("2036") : QStringLiteral("2032");
        const auto withPart = [&](const QString& part, const QString& digits) {
            const int n = digits.toInt();
            if (part == QLatin1String("day"))
                return QDate(today.year(), today.month(), n);
            if (part == QLatin1String("month"))
                return QDate(today.year(), n, today.day());
            return QDate(n, today.month(), today.day());
        };

        struct Setting {
            const char* name;
            const char* format;        // the short date as the tool writes it
            QStringList partNames;     // in the order of the text
        };
        const Setting settings[] = {
            {"es_CO.UTF-8", "d/MM/yyyy", {"day", "month", "year"}},
            {"sv_SE.UTF-8", "yyyy-MM-dd", {"year", "month", "day"}},
        };
        for (const Setting& setting : settings) {
            const QString format = QString::fromLatin1(setting.format);
            const auto digitsOf = [&](const QString& part) {
                return part == QLatin1String("day") ? day : part == QLatin1String("month") ? month : year;
            };
            const auto textOf = [&](const QDate& date, QChar separator) {
                QString text;
                for (const QString& part : setting.partNames)
                    text += (text.isEmpty() ? QString() : QString(separator))
                        + QString::number(part == QLatin1String("day") ? date.day()
                                          : part == QLatin1String("month") ? date.month() : date.year());
                return text;
            };
            for (const char* picker : {"EFecIni", "EFecFin"}) {
                const bool start = QLatin1String(picker) == QLatin1String("EFecIni");
                const auto received = [&](const QDate& date) {
                    return (start ? date : today).toString(format) + QLatin1Char(' ')
                        + (start ? today : date).toString(format);
                };
                QStringList entries{QStringLiteral("click part 0"), QStringLiteral("Tab"), QStringLiteral("Enter")};
                if (start)
                    entries << QStringLiteral("Shift+Tab");
                for (const QString& entry : entries)
                    for (const char separator : {'/', '-', '.'})
                        QTest::addRow("%s, %s, %s, whole date with %c", setting.name, picker, qPrintable(entry), separator)
                            << setting.name << picker << entry << textOf(typed, QLatin1Char(separator))
                            << received(typed);
                // Where a click lands, and the part it selects.
                const std::pair<const char*, int> clicks[] = {{"part 1", 1},
                                                              {"part 2", 2},
                                                              {"separator 0 right", 1},
                                                              {"separator 1 left", 1},
                                                              {"separator 1 right", 2},
                                                              {"past the text", 2}};
                for (const auto& [where, part] : clicks) {
                    const QString name = setting.partNames[part];
                    QTest::addRow("%s, %s, click on %s, %s typed", setting.name, picker, where, qPrintable(name))
                        << setting.name << picker << QStringLiteral("click ") + QLatin1String(where) << digitsOf(name)
                        << received(withPart(name, digitsOf(name)));
                }
            }
        }
    }
    void enteredPickerTakesTheTypedDate()
    {
        QFETCH(QString, setting);
        QFETCH(QString, picker);
        QFETCH(QString, entry);
        QFETCH(QString, keys);
        QFETCH(QString, received);

        QProcessEnvironment variables;
        variables.insert(QString::fromLatin1(kPickerVariable), picker);
        variables.insert(QString::fromLatin1(kEntryVariable), entry);
        variables.insert(QString::fromLatin1(kKeysVariable), keys);
        postInChild(setting, variables, received);
    }
};

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TApplication::SetTitle(QStringLiteral("Ravelda Prefijo"));
    if (qEnvironmentVariableIsSet(kServerVariable)) {
        TypingInChild child;
        const char* function = qEnvironmentVariableIsSet(kEntryVariable) ? "enterTypeAndPost" : "typeAndPost";
        return QTest::qExec(&child, {argv[0], function});
    }
    tst_TypedDates test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_TypedDates.moc"
