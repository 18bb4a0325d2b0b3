// The calendars of the window's two date pickers, opened as the user opens them (a click on
// a picker's arrow), closed with a click beside them and opened again, under the regional
// settings the tool meets: the calendar names the month, and starts its weeks, as the
// region does, also where the picker itself writes its date with the C locale's digits.
//
// The regional setting is read once per process: each one runs in a child process of this
// same program, which prints what the calendars showed.

#include "platform/ui/TDateTimePicker.h"
#include "platform/ui/TLabel.h"
#include "startup/Tfquelmira.h"
#include "support/ChildUnderSetting.h"
#include "support/MessageRecorder.h"
#include "support/ShowActive.h"
#include "support/TestInstallation.h"
#include "support/TestMain.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QToolButton>
#include <algorithm>
#include <cstdio>

namespace {
// Set in a child's environment.
const char* const kChildVariable = "QUELMIRA_DATE_CALENDARS_CHILD";
// The line of the child's output that says what the calendars showed.
const QString kShownPrefix = QStringLiteral("shown: ");
}

// What a child process does: opens the start date's calendar, the end date's, then the
// start date's again, and prints for each the month its title names and the day its first
// column stands for ("month|day", separated by ";").
class CalendarsInChild : public QObject {
    Q_OBJECT

private slots:
    void openTheCalendars()
    {
        TestInstallation installation;
        MessageRecorder messages;
        Tfquelmira form;
        QVERIFY(ShowActive(&form));
        QStringList shown;
        for (TDateTimePicker* picker : {form.EFecIni, form.EFecFin, form.EFecIni}) {
            const bool opened = picker->findChild<QCalendarWidget*>() != nullptr;
            // Each calendar is built when it is first opened.
            QCOMPARE(opened, picker == form.EFecIni && shown.size() == 2);

            QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, QPoint(picker->width() - 6, picker->height() / 2));

            QWidget* popup = QApplication::activePopupWidget();
            QVERIFY(popup);
            auto* calendar = popup->findChild<QCalendarWidget*>();
            QVERIFY(calendar && calendar->isVisible());
            QCOMPARE(calendar->selectedDate(), QDate(2003, 1, 20));
            const auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
            const auto* days = calendar->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"));
            QVERIFY(month && days);
            shown << month->text() + u'|' + days->model()->index(0, 0).data().toString();

            // A click beside the calendar closes it without choosing.
            QTest::mouseClick(form.windowHandle(), Qt::LeftButton, Qt::NoModifier, form.Label2->geometry().center());
            QTRY_VERIFY(!QApplication::activePopupWidget());
            QCOMPARE(picker->date(), QDate(2003, 1, 20));
        }
        QVERIFY2(messages.requests.isEmpty(), qPrintable(messages.texts(TMessageDisplay::Kind::ErrorDisplay).join('\n')));
        std::printf("%s%s\n", qPrintable(kShownPrefix), shown.join(u';').toUtf8().constData());
    }
};

class tst_DateCalendars : public QObject {
    Q_OBJECT

private slots:
    void calendarsFollowTheRegion_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("month");     // the name of January
        QTest::addColumn<QString>("firstDay");  // the short name of the day weeks start on
        QTest::newRow("no regional setting: the tool's own Spanish (Colombia), weeks from Sunday")
            << "C" << "enero" << "dom";
        QTest::newRow("Spanish (Colombia)") << "es_CO.UTF-8" << "enero" << "dom";
        QTest::newRow("Swedish, weeks from Monday") << "sv_SE.UTF-8" << "januari" << "mån";
        QTest::newRow("English (US)") << "en_US.UTF-8" << "January" << "Sun";
        // The picker writes its date with ASCII digits (the C locale); its calendar is Arabic.
        QTest::newRow("Arabic (Egypt), weeks from Saturday") << "ar_EG.UTF-8" << "يناير" << "السبت";
    }
    void calendarsFollowTheRegion()
    {
        QFETCH(QString, setting);
        QFETCH(QString, month);
        QFETCH(QString, firstDay);
        QProcessEnvironment variables;
        variables.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));

        const ChildRun child = RunUnderSetting(setting, variables);

        QVERIFY2(child.succeeded, qPrintable(child.standardOutput + child.standardError));
        const QStringList lines = child.standardOutput.split(u'\n');
        const auto shown = std::find_if(lines.begin(), lines.end(),
                                        [](const QString& line) { return line.startsWith(kShownPrefix); });
        QVERIFY2(shown != lines.end(), qPrintable(child.standardOutput));
        const QString opening = month + u'|' + firstDay;
        QCOMPARE(shown->mid(kShownPrefix.size()), QStringList({opening, opening, opening}).join(u';'));
    }
};

namespace {
int runChild(const QByteArray&)
{
    CalendarsInChild child;
    return QTest::qExec(&child, QStringList{QCoreApplication::applicationFilePath()});
}
}

QUELMIRA_TEST_MAIN_WITH_CHILD(tst_DateCalendars, kChildVariable, runChild)

#include "tst_DateCalendars.moc"
