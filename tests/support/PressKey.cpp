/*
 * Sends test key clicks to the window's focused widget, looked up again for each key. When the
 * focus is in another window or nowhere, the keys go to the window itself.
 */
#include "support/PressKey.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace {
QWidget* keyTarget(QWidget* window)
{
    QWidget* target = QApplication::focusWidget();
    return target && target->window() == window ? target : window;
}
}

void PressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(keyTarget(window), key, modifiers);
}

void TypeText(QWidget* window, const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(keyTarget(window), c.toLatin1());
}
