#pragma once

#include "platform/ui/TShiftState.h"

#include <QtCore/qnamespace.h>

// Key codes as a window's key-down handler receives them: the 16-bit virtual-key codes of
// the keyboard layout the tool was written for, so handlers compare with VK_F2 and friends.
enum : quint16 {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_F1 = 0x70,
    VK_F2 = 0x71,
    VK_F5 = 0x74,
    VK_F12 = 0x7B,
};

namespace VirtualKeys {
// The virtual-key code of a Qt key: letters and digits as their upper-case character code,
// F1 to F24, the editing, moving and modifier keys above; 0 for any other key.
quint16 FromQtKey(int qtKey);
// Shift, Alt and Ctrl held, as the key handler reads them; AltGr counts as Ctrl with Alt.
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers);
}
