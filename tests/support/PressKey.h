#pragma once

#include <Qt>

class QString;
class QWidget;

// Presses and releases a key as the user does: to the control of window that has the
// focus, or to window itself when none has it.
void PressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Types text one character at a time as the keyboard does, each key to wherever the focus
// is when it is pressed (so a key that moves the focus sends the next ones elsewhere).
void TypeText(QWidget* window, const QString& text);
