#pragma once

#include <Qt>

class QWidget;

// Presses and releases a key as the user does: to the control of window that has the
// focus, or to window itself when none has it.
void PressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
