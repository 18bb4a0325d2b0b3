// The date picker as the user types into it: however the picker got the focus, a whole date
// typed with its separators lands in its own parts; a click selects the part under the
// pointer, which typed digits replace; leaving it never puts back an earlier date without a
// sign. Keys and clicks go through the window, as the window system delivers them. Dates
// are typed in the short date format of whatever locale the test runs under.

#include "platform/system/ShortDate.h"
#include "platform/ui/TDateTimePicker.h"
#include "platform/ui/TEdit.h"
#include "platform/ui/TForm.h"
#include "support/MessageRecorder.h"
#include "support/PickerInput.h"
#include "support/ShowActive.h"
#include "support/TestMain.h"

#include <QLineEdit>
#include <memory>

namespace {
using Kind = TMessageDisplay::Kind;

const QDate kHeld(2003, 1, 20);

// An edit box, the picker and another edit box, in this tab order.
class PickerForm : public TForm {
public:
    PickerForm()
    {
        resize(300, 120);
        before = new TEdit(this, this);
        before->setGeometry(10, 10, 100, 21);
        picker = new TDateTimePicker(this, this);
        picker->TabOrder = 1;
        // Wide enough to leave room past the text.
        picker->setGeometry(10, 40, 160, 21);
        picker->SetDate(kHeld);
        after = new TEdit(this, this);
        after->TabOrder = 2;
        after->setGeometry(10, 70, 100, 21);
        DoCreate();
    }

    TEdit* before;
    TDateTimePicker* picker;
    TEdit* after;
};

// The date's short date text as typed with separator: one between each two parts.
QString typed(const QDate& date, QChar separator)
{
    QString text;
    for (const QChar c : DateToStr(date)) {
        if (c.isDigit())
            text += c;
        else if (!text.isEmpty() && text.back().isDigit())
            text += separator;
    }
    if (!text.isEmpty() && !text.back().isDigit())
        text.chop(1);
    return text;
}

// The held date with one part typed anew: the digits typed, and the date that gives.
std::pair<QString, QDate> partTyped(QDateTimeEdit::Section section)
{
    switch (section) {
    case QDateTimeEdit::DaySection: return {QStringLiteral("7"), QDate(2003, 1, 7)};
    case QDateTimeEdit::MonthSection: return {QStringLiteral("11"), QDate(2003, 11, 20)};
    default: return {QStringLiteral("2031"), QDate(2031, 1, 20)};
    }
}
}

class tst_TDateTimePicker : public QObject {
    Q_OBJECT

    std::unique_ptr<MessageRecorder> messages;
    std::unique_ptr<PickerForm> form;

    void clickOnFirstPart()
    {
        ClickInWindow(form.get(), PointOnCharacter(form->picker, 0, Half::Right));
    }

private slots:
    void init() { messages = std::make_unique<MessageRecorder>(); }
    void cleanup()
    {
        form.reset();
        messages.reset();
    }

    void wholeDateTypedRightAfterEntering_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QChar>("separator");
        for (const char* entry : {"click on the first part", "Tab", "Shift+Tab", "the program's focus",
                                  "first activation", "click on the first part of the focused picker"})
            for (const char separator : {'/', '-', '.'})
                QTest::addRow("%s, %c", entry, separator) << QString::fromLatin1(entry) << QChar::fromLatin1(separator);
    }
    void wholeDateTypedRightAfterEntering()
    {
        QFETCH(QString, entry);
        QFETCH(QChar, separator);
        form = std::make_unique<PickerForm>();
        if (entry == QLatin1String("first activation"))
            form->picker->setFocus();
        QVERIFY(ShowActive(form.get()));
        if (entry == QLatin1String("click on the first part")) {
            clickOnFirstPart();
        } else if (entry == QLatin1String("Tab")) {
            form->before->setFocus();
            KeyToWindow(form.get(), Qt::Key_Tab);
        } else if (entry == QLatin1String("Shift+Tab")) {
            form->after->setFocus();
            KeyToWindow(form.get(), Qt::Key_Backtab, Qt::ShiftModifier);
        } else if (entry == QLatin1String("the program's focus")) {
            form->picker->setFocus();
        } else if (entry == QLatin1String("click on the first part of the focused picker")) {
            // The cursor somewhere else first: at the end of the text.
            form->picker->setFocus();
            ClickInWindow(form.get(), PointPastTheText(form->picker));
            clickOnFirstPart();
        }
        QCOMPARE(QApplication::focusWidget(), form->picker);

        const QDate date(2026, 12, 13);
        TypeToWindow(form.get(), typed(date, separator));
        QCOMPARE(form->picker->Date(), date);
        KeyToWindow(form.get(), Qt::Key_Tab);

        QCOMPARE(QApplication::focusWidget(), form->after);
        QCOMPARE(form->picker->Date(), date);
        QCOMPARE(form->picker->text(), DateToStr(date));
        QCOMPARE(messages->requests.size(), 0);
    }

    void clickSelectsThePartUnderThePointer_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("part");  // the part that the digits typed go into
        QTest::newRow("first part") << "part 0" << 0;
        QTest::newRow("second part") << "part 1" << 1;
        QTest::newRow("third part") << "part 2" << 2;
        QTest::newRow("first separator, left half") << "separator 0 left" << 0;
        QTest::newRow("first separator, right half") << "separator 0 right" << 1;
        QTest::newRow("second separator, left half") << "separator 1 left" << 1;
        QTest::newRow("second separator, right half") << "separator 1 right" << 2;
        QTest::newRow("past the text") << "past the text" << 2;
    }
    // Into a picker that has the focus or not, with its cursor elsewhere; then that part's
    // digits alone, and Tab.
    void clickSelectsThePartUnderThePointer()
    {
        QFETCH(QString, where);
        QFETCH(int, part);
        for (const bool focused : {false, true}) {
            form = std::make_unique<PickerForm>();
            QVERIFY(ShowActive(form.get()));
            TDateTimePicker* picker = form->picker;
            if (focused)
                picker->setFocus();
            else
                form->before->setFocus();
            const QList<std::pair<int, int>> runs = ShortDateParts(picker->text());
            QCOMPARE(runs.size(), 3);
            const QPoint at = PointNamed(picker, where);
            if (where == QLatin1String("past the text"))
                QVERIFY(at.x() > PointOnCharacter(picker, picker->text().size() - 1, Half::Right).x());

            ClickInWindow(form.get(), at);

            QCOMPARE(QApplication::focusWidget(), picker);
            const auto [digits, expected] = partTyped(picker->sectionAt(part));
            QCOMPARE(picker->currentSectionIndex(), part);
            QCOMPARE(picker->findChild<QLineEdit*>()->selectedText(), picker->text().mid(runs[part].first, runs[part].second - runs[part].first));
            TypeToWindow(form.get(), digits);
            KeyToWindow(form.get(), Qt::Key_Tab);
            QCOMPARE(picker->Date(), expected);
            QCOMPARE(picker->text(), DateToStr(expected));
        }
    }

    // Dragging over the text or a double click still select one whole part.
    void dragAndDoubleClickSelectAPart()
    {
        form = std::make_unique<PickerForm>();
        QVERIFY(ShowActive(form.get()));
        TDateTimePicker* picker = form->picker;
        const QList<std::pair<int, int>> runs = ShortDateParts(picker->text());
        const QPoint first = PointOnCharacter(picker, runs[0].first, Half::Right);
        const QPoint last = PointOnCharacter(picker, runs[2].first, Half::Right);
        QTest::mousePress(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, first);
        QTest::mouseMove(form->windowHandle(), last);
        QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, last);
        QCOMPARE(picker->currentSectionIndex(), 0);
        QCOMPARE(picker->findChild<QLineEdit*>()->selectedText(), picker->text().left(runs[0].second));

        QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, PointOnCharacter(picker, runs[1].first, Half::Right));
        QCOMPARE(picker->currentSectionIndex(), 1);
        const auto [digits, expected] = partTyped(picker->sectionAt(1));
        TypeToWindow(form.get(), digits);
        QCOMPARE(picker->Date(), expected);
    }

    // Leaving the picker with a part typed in short: a day or month of one digit is taken
    // as it is; a year of two digits names no date, so the picker puts back the date it
    // holds, shown as it is held, and beeps.
    void leavingWithAPartTypedInShort_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QDate>("left");  // the date held once the picker is left
        QTest::addColumn<bool>("beeps");
        QTest::newRow("day of one digit") << int(QDateTimeEdit::DaySection) << "1" << QDate(2003, 11, 1) << false;
        QTest::newRow("month of one digit") << int(QDateTimeEdit::MonthSection) << "1" << QDate(2003, 1, 20) << false;
        QTest::newRow("year of two digits") << int(QDateTimeEdit::YearSection) << "26" << QDate(2003, 11, 20) << true;
    }
    void leavingWithAPartTypedInShort()
    {
        QFETCH(int, section);
        QFETCH(QString, digits);
        QFETCH(QDate, left);
        QFETCH(bool, beeps);
        form = std::make_unique<PickerForm>();
        TDateTimePicker* picker = form->picker;
        picker->SetDate(QDate(2003, 11, 20));
        QVERIFY(ShowActive(form.get()));
        // Tab selects the first part, each separator the next one.
        form->before->setFocus();
        KeyToWindow(form.get(), Qt::Key_Tab);
        for (int part = 0; part < 2 && picker->currentSection() != QDateTimeEdit::Section(section); ++part)
            TypeToWindow(form.get(), QStringLiteral("/"));
        QCOMPARE(picker->currentSection(), QDateTimeEdit::Section(section));
        TypeToWindow(form.get(), digits);

        KeyToWindow(form.get(), Qt::Key_Tab);

        QCOMPARE(QApplication::focusWidget(), form->after);
        QCOMPARE(picker->Date(), left);
        QCOMPARE(picker->text(), DateToStr(left));
        QCOMPARE(messages->texts(Kind::Beep).size(), beeps ? 1 : 0);
        QCOMPARE(messages->requests.size(), beeps ? 1 : 0);

        // A date left whole is no reason to beep.
        picker->setFocus();
        KeyToWindow(form.get(), Qt::Key_Tab);
        QCOMPARE(messages->requests.size(), beeps ? 1 : 0);
    }
};

QUELMIRA_TEST_MAIN(tst_TDateTimePicker)
#include "tst_TDateTimePicker.moc"
