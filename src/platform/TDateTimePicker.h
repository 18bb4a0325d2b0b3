#pragma once

#include "platform/TWinControl.h"

#include <QDateTime>
#include <QDateTimeEdit>

// A date picker: shows the date of the date-time it holds in the system's short date
// format (years always with four digits, digits always ASCII) and opens a calendar below
// itself. The time of day is kept with the value but never shown, and choosing a date
// leaves it as it was.
class TDateTimePicker : public QDateTimeEdit, public TWinControl {
    Q_OBJECT
public:
    TDateTimePicker(TComponent* owner, QWidget* parent);

    QDateTime DateTime() const { return value_; }
    void SetDateTime(const QDateTime& value);
    QDate Date() const { return value_.date(); }
    // Sets the date and keeps the time of day.
    void SetDate(const QDate& date);

protected:
    // Tab leaves the picker for the next control instead of stepping through its fields.
    bool focusNextPrevChild(bool next) override;

private:
    QDateTime value_;
};
