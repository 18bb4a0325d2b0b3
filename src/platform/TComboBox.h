#pragma once

#include "platform/TWinControl.h"

#include <QComboBox>

// A drop-down list: the user picks one of its entries and cannot type text of his own.
class TComboBox : public QComboBox, public TWinControl {
    Q_OBJECT
public:
    TComboBox(TComponent* owner, QWidget* parent);
};
