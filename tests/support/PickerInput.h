#pragma once

#include <Qt>

class QDateTimeEdit;
class QPoint;
class QString;
class QWidget;

// Real input to a window, through its window as the window system delivers it: the key goes
// to whatever has the keyboard then (the focused control, or an open list or calendar),
// and the click to the widget under the pointer, with the focus moved first.
void KeyToWindow(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Each character as one key.
void TypeToWindow(QWidget* window, const QString& text);
void ClickInWindow(QWidget* window, const QPoint& at);

// Where a date picker's characters are on screen, in its window's coordinates: a point on
// the character at index of its text, in the glyph's left half (a click there puts the
// text cursor before the character) or its right half (after it).
enum class Half { Left, Right };
QPoint PointOnCharacter(const QDateTimeEdit* picker, int index, Half half);
// A point of the picker's text area past the end of its text.
QPoint PointPastTheText(const QDateTimeEdit* picker);
// A point on the picker's calendar arrow.
QPoint PointOnTheArrow(const QDateTimeEdit* picker);

// A point of a picker named in words: "part <n>" is the middle of the first digit of part
// n (from 0); "separator <n> left" the left half of the first character of the separator
// after part n, "separator <n> right" the right half of its last character; "past the
// text" a point past the end of the text.
QPoint PointNamed(const QDateTimeEdit* picker, const QString& where);
