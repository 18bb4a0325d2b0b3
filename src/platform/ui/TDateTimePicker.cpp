#include "platform/ui/TDateTimePicker.h"

#include "platform/system/ShortDate.h"

#include <QCalendarWidget>
#include <QChildEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>
#include <utility>

namespace {
// A separator typed between the parts of a date: a printable character that is neither a
// letter nor a digit, typed with no modifier but Shift (or on the keypad).
bool isSeparator(const QKeyEvent* event)
{
    if (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return false;
    const QString text = event->text();
    return text.size() == 1 && text.front().isPrint() && !text.front().isLetterOrNumber();
}
}

TDateTimePicker::TDateTimePicker(TComponent* owner, QWidget* parent)
    : QDateTimeEdit(parent), TWinControl(owner), value_(QDateTime::currentDateTime())
{
    TabStop = true;
    // The keyboard or a click gives the focus; the wheel does not.
    setFocusPolicy(Qt::StrongFocus);
    setLocale(ShortDateLocale());
    setDisplayFormat(ShortDatePattern());
    // The calendar is built the first time it is needed (see childEvent).
    setCalendarPopup(true);
    setDateTime(value_);
    // The user changes the date only; the held time of day stays.
    connect(this, &QDateTimeEdit::dateChanged, this, [this](QDate date) { value_.setDate(date); });
}

void TDateTimePicker::SetDateTime(const QDateTime& value)
{
    value_ = value;
    showDate(value.date());
}

void TDateTimePicker::SetDate(const QDate& date)
{
    value_.setDate(date);
    showDate(date);
}

void TDateTimePicker::showDate(const QDate& date)
{
    // A part selected for typing stays selected whole: the new text may be longer or
    // shorter there (a one-digit day becoming a two-digit one), and what is typed next
    // replaces that part as before.
    const bool partSelected = lineEdit()->hasSelectedText();
    setDate(date);
    if (partSelected)
        setSelectedSection(currentSection());
}

void TDateTimePicker::childEvent(QChildEvent* event)
{
    QDateTimeEdit::childEvent(event);
    // The calendar's pop-up window, made the first time the calendar is opened (or asked
    // for). It takes the regional setting as it is made, so that the calendar made inside it
    // names months and days as the region does (the picker's own locale may be the C one,
    // for its digits). Before it is first shown the calendar also starts its weeks on the
    // region's first day, which it took from the default locale when it was made.
    if (!(event->added() || event->polished()) || !event->child()->isWidgetType())
        return;
    auto* popup = static_cast<QWidget*>(event->child());
    if (popup->windowType() != Qt::Popup)
        return;
    if (event->added())
        popup->setLocale(RegionalLocale());
    else if (auto* calendar = popup->findChild<QCalendarWidget*>())
        calendar->setFirstDayOfWeek(RegionalLocale().firstDayOfWeek());
}

bool TDateTimePicker::focusNextPrevChild(bool next)
{
    // Tab leaves the picker instead of stepping through the parts of the date.
    return QWidget::focusNextPrevChild(next);
}

void TDateTimePicker::keyPressEvent(QKeyEvent* event)
{
    if (isSeparator(event)) {
        event->accept();
        const bool movedOn = std::exchange(movedOnByItself_, false);
        const int part = currentSectionIndex();
        if (!movedOn && part >= 0 && part + 1 < sectionCount())
            setSelectedSection(sectionAt(part + 1));
        return;
    }
    const int part = currentSectionIndex();
    QDateTimeEdit::keyPressEvent(event);
    const QString text = event->text();
    movedOnByItself_ = text.size() == 1 && text.front().isDigit() && currentSectionIndex() != part;
}

void TDateTimePicker::wheelEvent(QWheelEvent* event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QDateTimeEdit::wheelEvent(event);
}
