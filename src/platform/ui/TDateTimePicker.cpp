#include "platform/ui/TDateTimePicker.h"

#include "platform/system/ShortDate.h"
#include "platform/ui/TMessageDisplay.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QChildEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>
#include <climits>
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

// The numbers a text shows, part by part.
QList<int> numbersOf(const QString& text)
{
    QList<int> numbers;
    for (const auto& [start, end] : ShortDateParts(text))
        numbers.append(text.mid(start, end - start).toInt());
    return numbers;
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
    // Clicks on the text reach the text box inside the picker.
    lineEdit()->installEventFilter(this);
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

void TDateTimePicker::selectPartNear(int position)
{
    // The parts are in the order of the picker's sections. A position between two parts
    // goes to the nearer one (to the one before it when both are as near).
    const QList<std::pair<int, int>> parts = ShortDateParts(lineEdit()->displayText());
    int nearest = -1;
    int nearestDistance = INT_MAX;
    for (int part = 0; part < parts.size(); ++part) {
        const auto [start, end] = parts.at(part);
        const int distance = position < start ? start - position : position > end ? position - end : 0;
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = part;
        }
    }
    movedOnByItself_ = false;
    if (nearest >= 0 && nearest < sectionCount())
        setSelectedSection(sectionAt(nearest));
}

bool TDateTimePicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != lineEdit())
        return QDateTimeEdit::eventFilter(watched, event);
    // A click (or a double click) on the text selects the whole part under the pointer
    // instead of placing a cursor between its digits; dragging selects nothing more. The
    // press has given the picker the focus before it gets here.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        selectPartNear(lineEdit()->cursorPositionAt(mouse->position().toPoint()));
        mouse->accept();
        return true;
    }
    case QEvent::MouseMove:
        return (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton) != 0;
    default:
        return false;
    }
}

void TDateTimePicker::mousePressEvent(QMouseEvent* event)
{
    QDateTimeEdit::mousePressEvent(event);
    // The edge of the picker around its text counts as the text; the arrow opens the
    // calendar instead.
    const QWidget* popup = QApplication::activePopupWidget();
    if (event->button() == Qt::LeftButton && hasFocus() && !(popup && popup->parentWidget() == this))
        selectPartNear(lineEdit()->cursorPositionAt(lineEdit()->mapFrom(this, event->position().toPoint())));
}

void TDateTimePicker::focusInEvent(QFocusEvent* event)
{
    QDateTimeEdit::focusInEvent(event);
    movedOnByItself_ = false;
    // Shift+Tab selects the first part too (Qt would select the last), so that a whole date
    // typed next lands in its own parts, as after Tab.
    if (event->reason() == Qt::BacktabFocusReason && sectionCount() > 0)
        setSelectedSection(sectionAt(0));
}

void TDateTimePicker::focusOutEvent(QFocusEvent* event)
{
    // When the focus goes, Qt completes a part typed in short (a month "1" becomes "01"), or,
    // where the text names no date (a year of two digits), shows the held date again: the
    // user hears that what was typed is gone.
    const QList<int> typed = numbersOf(lineEdit()->displayText());
    QDateTimeEdit::focusOutEvent(event);
    if (numbersOf(lineEdit()->displayText()) != typed)
        TMessageDisplay::MessageBeep();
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
