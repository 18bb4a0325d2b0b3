#include "platform/TDateTimePicker.h"

#include "platform/ShortDate.h"

TDateTimePicker::TDateTimePicker(TComponent* owner, QWidget* parent)
    : QDateTimeEdit(parent), TWinControl(owner), value_(QDateTime::currentDateTime())
{
    TabStop = true;
    setLocale(RegionalLocale());
    setDisplayFormat(ShortDatePattern());
    setCalendarPopup(true);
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
