#include "platform/TDateTimePicker.h"

#include "platform/ShortDate.h"

#include <QCalendarWidget>

TDateTimePicker::TDateTimePicker(TComponent* owner, QWidget* parent)
    : QDateTimeEdit(parent), TWinControl(owner), value_(QDateTime::currentDateTime())
{
    TabStop = true;
    setLocale(ShortDateLocale());
    setDisplayFormat(ShortDatePattern());
    setCalendarPopup(true);
    // The calendar names months and days, and starts its weeks, as the region does.
    calendarWidget()->setLocale(RegionalLocale());
    setDateTime(value_);
    // The user changes the date only; the held time of day stays.
    connect(this, &QDateTimeEdit::dateChanged, this, [this](QDate date) { value_.setDate(date); });
}

void TDateTimePicker::SetDateTime(const QDateTime& value)
{
    value_ = value;
    setDate(value.date());
}

void TDateTimePicker::SetDate(const QDate& date)
{
    value_.setDate(date);
    setDate(date);
}

bool TDateTimePicker::focusNextPrevChild(bool next)
{
    return QWidget::focusNextPrevChild(next);
}
