/*
 * Builds a combo box that takes part in the tab order and accepts no typed text.
 */
#include "platform/TComboBox.h"

TComboBox::TComboBox(TComponent* owner, QWidget* parent) : QComboBox(parent), TWinControl(owner)
{
    TabStop = true;
    setEditable(false);
}
