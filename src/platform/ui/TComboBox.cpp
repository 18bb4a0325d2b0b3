#include "platform/ui/TComboBox.h"

#include <QWheelEvent>

TComboBox::TComboBox(TComponent* owner, QWidget* parent) : QComboBox(parent), TWinControl(owner)
{
    TabStop = true;
    setEditable(false);
    // The keyboard or a click gives the focus; the wheel does not.
    setFocusPolicy(Qt::StrongFocus);
}

void TComboBox::wheelEvent(QWheelEvent* event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}
