#pragma once

#include "platform/system/TComponent.h"

#include <QLabel>

// A text drawn on its parent; it never takes the focus. With AutoSize set (the default) it
// takes the size of its text whenever the caption changes.
class TLabel : public QLabel, public TComponent {
    Q_OBJECT
public:
    TLabel(TComponent* owner, QWidget* parent);

    bool AutoSize = true;
    void SetCaption(const QString& caption);
};
