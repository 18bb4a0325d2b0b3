/*
 * Exercises single controls that the window code builds on: the date picker's handling of date and
 * time and its display format, the speed button's glyph transparency and click handling, and the
 * captioned panel's layout of aligned children. Each test makes a TForm and creates the control
 * with the form as both owner and parent. Tests that send input first show the form active, so
 * that focus and keys behave as they do for a user.
 */
#include "platform/system/Exception.h"
#include "platform/ui/TAdvPanel.h"
#include "platform/ui/TDateTimePicker.h"
#include "platform/ui/TEdit.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TPanel.h"
#include "platform/ui/TSpeedButton.h"
#include "support/MessageRecorder.h"
#include "support/ShowActive.h"
#include "support/TestMain.h"

#include <QCalendarWidget>
#include <QImage>
#include <QPainter>

// The controls' own behaviour that the window relies on.
class tst_Controls : public QObject {
    Q_OBJECT


private slots:
    void datePickerKeepsTheTimeOfDay()
    {
        TForm form;
        auto* picker = new TDateTimePicker(&form, &form);
        picker->resize(120, 21);
        // The time carries milliseconds, so any loss of precision in the held value shows in every
        // later comparison.
        const QDateTime held(QDate(2003, 1, 20), QTime(6, 44, 23, 280));
        picker->SetDateTime(held);
        QCOMPARE(picker->DateTime(), held);
        QCOMPARE(picker->date(), QDate(2003, 1, 20));

        // SetDate replaces only the date. The held time of day, down to the millisecond, must
        // survive on the leap day.
        picker->SetDate(QDate(2024, 2, 29));
        QCOMPARE(picker->DateTime(), QDateTime(QDate(2024, 2, 29), QTime(6, 44, 23, 280)));

        // The user steps the date, then picks one in the calendar: the time stays.
        QVERIFY(ShowActive(&form));
        picker->setFocus();
        picker->setCurrentSection(QDateTimeEdit::DaySection);
        // Down on the day section steps back one day, from the 29th to the 28th, and the time
        // stays the same.
        QTest::keyClick(picker, Qt::Key_Down);
        QCOMPARE(picker->DateTime(), QDateTime(QDate(2024, 2, 28), QTime(6, 44, 23, 280)));
        QCalendarWidget* calendar = picker->calendarWidget();
        QVERIFY(calendar);
        // Emitting clicked reaches the picker just as a pick in the calendar would. The calendar
        // deals in dates alone, so the picker must add back the time it holds.
        emit calendar->clicked(QDate(2023, 3, 30));
        QCOMPARE(picker->DateTime(), QDateTime(QDate(2023, 3, 30), QTime(6, 44, 23, 280)));
    }

    void datePickerShowsTheShortDateWithFourDigitYears()
    {
        TForm form;
        auto* picker = new TDateTimePicker(&form, &form);
        picker->SetDate(QDate(2003, 1, 20));
        QVERIFY(picker->calendarPopup());
        // The format must show a four-digit year and no hour part, since the picker shows the date
        // alone.
        QVERIFY(picker->displayFormat().contains(QLatin1String("yyyy")));
        QVERIFY(!picker->displayFormat().contains(QLatin1Char('h')));
        QVERIFY(picker->text().contains(QLatin1String("2003")));
    }

    void speedButtonGlyphIsTransparentInTheLowerLeftColour_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::newRow("light grey") << QColor(224, 223, 227);
        QTest::newRow("white") << QColor(Qt::white);
    }
    void speedButtonGlyphIsTransparentInTheLowerLeftColour()
    {
        QFETCH(QColor, background);
        // The 46 by 32 image is background everywhere except a red square covering x 13 to 32 and
        // y 6 to 25. That makes (0,31) and (45,0) background and the centre (23,16) red.
        QImage glyph(46, 32, QImage::Format_RGB888);
        glyph.fill(background);
        QPainter(&glyph).fillRect(QRect(13, 6, 20, 20), Qt::red);
        TForm form;
        TSpeedButton button(&form, &form);
        button.SetGlyph(glyph);
        const QImage shown = button.Glyph().toImage();
        QCOMPARE(shown.size(), QSize(46, 32));
        // The lower-left pixel's colour becomes transparent wherever it appears, so the opposite
        // corner goes too while the red square stays opaque.
        QCOMPARE(shown.pixelColor(0, 31).alpha(), 0);
        QCOMPARE(shown.pixelColor(45, 0).alpha(), 0);
        QCOMPARE(shown.pixelColor(23, 16), QColor(Qt::red));
    }

    void speedButtonClickLeavesTheFocusAlone()
    {
        MessageRecorder messages;
        TForm form;
        auto* edit = new TEdit(&form, &form);
        auto* other = new TEdit(&form, &form);
        other->move(0, 30);
        auto* button = new TSpeedButton(&form, &form);
        button->setGeometry(0, 60, 65, 50);
        int clicks = 0, exits = 0;
        // The click handler throws. The button must catch the exception, show it as an error
        // display with a full stop added, and keep it from escaping the mouse event.
        button->OnClick = [&](TObject* sender) {
            QCOMPARE(sender, static_cast<TObject*>(button));
            ++clicks;
            throw Exception(QStringLiteral("Posting failed"));
        };
        edit->OnExit = [&](TObject*) { ++exits; };
        QVERIFY(ShowActive(&form));
        edit->setFocus();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        // The click does not take the focus from the edit, so the edit's exit handler never runs.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
        QCOMPARE(exits, 0);
        QCOMPARE(messages.texts(TMessageDisplay::Kind::ErrorDisplay), QStringList{"Posting failed."});
    }

    void captionedPanelHoldsItsChildrenBelowTheBar()
    {
        TForm form;
        TAdvPanel panel(&form, &form);
        auto* body = new TPanel(&form, &panel);
        body->Align = alClient;
        auto* foot = new TPanel(&form, &panel);
        foot->Align = alBottom;
        foot->resize(10, 18);
        panel.setGeometry(24, 72, 305, 169);
        QVERIFY(ShowActive(&form));
        // A 305 by 169 panel with a one-pixel border leaves 303 wide starting at x 1. The 18-high
        // foot sits at 169 - 1 - 18 = 150. The body starts below the bar at 19 and fills down to
        // the foot, which gives 150 - 19 = 131.
        QCOMPARE(foot->geometry(), QRect(1, 150, 303, 18));
        QCOMPARE(body->geometry(), QRect(1, 19, 303, 131));
        QVERIFY(!panel.TabStop);
        QCOMPARE(panel.focusPolicy(), Qt::NoFocus);
    }
};

QUELMIRA_TEST_MAIN(tst_Controls)
#include "tst_Controls.moc"
