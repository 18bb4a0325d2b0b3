#pragma once

#include "platform/ui/TWinControl.h"

#include <QComboBox>

// A drop-down list: the user picks one of its entries and cannot type text of his own.
// The mouse wheel changes the entry only while the box has the focus, and never gives it
// the focus.
class TComboBox : public QComboBox, public TWinControl {
    Q_OBJECT
public:
    TComboBox(TComponent* owner, QWidget* parent);

protected:
    void wheelEvent(QWheelEvent* event) override;
};
