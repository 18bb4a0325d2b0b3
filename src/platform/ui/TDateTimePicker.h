#pragma once

#include "platform/ui/TWinControl.h"

#include <QDateTime>
#include <QDateTimeEdit>

// A date picker: shows the date of the date-time it holds in the system's short date
// format (years always with four digits, digits always ASCII) and opens a calendar below
// itself. The time of day is kept with the value but never shown, and choosing a date
// leaves it as it was. The calendar is built when it is first opened, not with the picker.
//
// Typing works as in a date field: digits fill the part of the date under the cursor, and
// a separator ("/", "-", "." or any other punctuation or blank) moves to the next part of
// the same date. A separator right after a part that filled up and moved on by itself, or
// in the last part, moves nowhere, so a whole date typed with its separators lands in its
// own parts. Tab leaves the picker for the next control. The mouse wheel changes the date
// only while the picker has the focus, and never gives it the focus.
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
    void childEvent(QChildEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void showDate(const QDate& date);

    QDateTime value_;
    // The last key typed a digit that filled its part and moved to the next one.
    bool movedOnByItself_ = false;
};
