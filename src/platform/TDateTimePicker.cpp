#include "platform/TDateTimePicker.h"

#include <QLocale>
#include <QRegularExpression>

namespace {
// The system's short date pattern with a two-digit year widened to four digits.
QString shortDatePattern()
{
    QString pattern = QLocale::system().dateFormat(QLocale::ShortFormat);
    if (!pattern.contains(QLatin1String("yyyy")))
        pattern.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    return pattern;
}
}

TDateTimePicker::TDateTimePicker(TComponent* owner, QWidget* parent)
    : QDateTimeEdit(parent), TWinControl(owner), value_(QDateTime::currentDateTime())
{
    TabStop = true;
    setDisplayFormat(shortDatePattern());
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
