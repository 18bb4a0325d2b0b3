#include "support/PickerInput.h"

#include "platform/system/ShortDate.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QWindow>

namespace {
QLineEdit* textArea(const QDateTimeEdit* picker)
{
    return picker->findChild<QLineEdit*>();
}
}

namespace {
// Press and release, handed over as the window system hands keys to the program. What the
// key leaves posted (a request to end the program, say) waits for the event loop, as it
// does in the program; QTest's own key functions would handle it at once.
void keyClick(QWidget* window, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QWindow* handle = window->windowHandle();
    if (modifiers & Qt::ShiftModifier)
        qt_handleKeyEvent(handle, QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    qt_handleKeyEvent(handle, QEvent::KeyPress, key, modifiers, text);
    qt_handleKeyEvent(handle, QEvent::KeyRelease, key, modifiers, text);
    if (modifiers & Qt::ShiftModifier)
        qt_handleKeyEvent(handle, QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
}
}

void KeyToWindow(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    const char ascii = QTest::keyToAscii(key);
    keyClick(window, key, modifiers, ascii ? QString(QChar::fromLatin1(ascii)) : QString());
}

void TypeToWindow(QWidget* window, const QString& text)
{
    for (const QChar c : text)
        keyClick(window, QTest::asciiToKey(c.toLatin1()), Qt::NoModifier, QString(c));
}

void ClickInWindow(QWidget* window, const QPoint& at)
{
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

QPoint PointOnCharacter(const QDateTimeEdit* picker, int index, Half half)
{
    // The line edit puts the cursor at the gap nearest the click: the first pixel whose gap
    // lies after the character is the middle of its glyph.
    QLineEdit* edit = textArea(picker);
    const int y = edit->height() / 2;
    int middle = 0;
    while (middle < edit->width() && edit->cursorPositionAt(QPoint(middle, y)) <= index)
        ++middle;
    return edit->mapTo(picker->window(), QPoint(half == Half::Left ? middle - 1 : middle, y));
}

QPoint PointPastTheText(const QDateTimeEdit* picker)
{
    QLineEdit* edit = textArea(picker);
    return edit->mapTo(picker->window(), QPoint(edit->width() - 2, edit->height() / 2));
}

QPoint PointOnTheArrow(const QDateTimeEdit* picker)
{
    return picker->mapTo(picker->window(), QPoint(picker->width() - 6, picker->height() / 2));
}

QPoint PointNamed(const QDateTimeEdit* picker, const QString& where)
{
    const QList<std::pair<int, int>> runs = ShortDateParts(picker->text());
    const QStringList place = where.split(QLatin1Char(' '));
    if (place.value(0) == QLatin1String("part"))
        return PointOnCharacter(picker, runs.value(place.value(1).toInt()).first, Half::Right);
    if (place.value(0) == QLatin1String("separator")) {
        const int before = place.value(1).toInt();
        return place.value(2) == QLatin1String("left")
            ? PointOnCharacter(picker, runs.value(before).second, Half::Left)
            : PointOnCharacter(picker, runs.value(before + 1).first - 1, Half::Right);
    }
    return PointPastTheText(picker);
}
