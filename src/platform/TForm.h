#pragma once

#include "platform/TComponent.h"

#include <QWidget>

// A top-level window that is also the owner of its components.
class TForm : public QWidget, public TComponent {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr) : QWidget(parent), TComponent(nullptr) {}
};
