#pragma once

#include "platform/ui/TWinControl.h"

#include <QGroupBox>

// A captioned group: an etched frame with the caption set into its top edge.
class TGroupBox : public QGroupBox, public TWinControl {
    Q_OBJECT
public:
    TGroupBox(TComponent* owner, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
