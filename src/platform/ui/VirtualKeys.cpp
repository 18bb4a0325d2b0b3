/*
 * Turns Qt key events into the virtual-key codes and shift flags that the window's key-down
 * handler compares against. Letters, digits and function keys are mapped by arithmetic, and the
 * remaining keys through a switch of cases.
 */
#include "platform/ui/VirtualKeys.h"

quint16 VirtualKeys::FromQtKey(int key)
{
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<quint16>(key);  // Qt uses the same (upper-case ASCII) codes
    // Function keys run in sequence in both numberings, so the offset carries over: Qt::Key_F5 is
    // 4 past Key_F1, which gives VK_F1 + 4 = 0x74, the value of VK_F5.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<quint16>(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    // Unlisted keys give 0, which equals none of the VK constants, so no handler comparison
    // matches them.
    default: return 0;
    }
}

TShiftState VirtualKeys::ShiftStateFromQt(Qt::KeyboardModifiers modifiers)
{
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (modifiers & Qt::AltModifier)
        shift |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    // AltGr reaches handlers as Ctrl with Alt, as on the keyboard the tool was written for.
    if (modifiers & Qt::GroupSwitchModifier)
        shift |= ssCtrl | ssAlt;
    return shift;
}
