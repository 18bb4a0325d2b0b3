#pragma once

#include "platform/ui/TWinControl.h"

#include <QDateTime>
#include <QDateTimeEdit>

// A date picker: shows the date of the date-time it holds in the system's short date
// format (years always with four digits, digits always ASCII) and opens a calendar below
// itself. The time of day is kept with the value but never shown, and choosing a date
// leaves it as it was. The calendar is built when it is first opened, not with the picker.
//
// Typing works as in a date field: digits replace the selected part of the date (day,
// month or year), and a separator ("/", "-", "." or any other punctuation or blank) moves
// to the next part of the same date. A separator right after a part that filled up and
// moved on by itself, or in the last part, moves nowhere, so a whole date typed with its
// separators lands in its own parts. Every way in by the keyboard or the program (Tab,
// Shift+Tab, a control's move of the focus, the window's first activation) selects the
// first part; a click selects the whole part under the pointer (on a separator or past the
// text, the nearest part). Leaving the picker with a part typed only in part (a year of two
// digits) puts back the date it holds and beeps: the picker always shows the date it holds
// once left. Tab leaves the picker for the next control. The mouse wheel changes the date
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
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void showDate(const QDate& date);
    // Selects the part of the date nearest the text position (a cursor position).
    void selectPartNear(int position);

    QDateTime value_;
    // The last key typed a digit that filled its part and moved to the next one.
    bool movedOnByItself_ = false;
};
