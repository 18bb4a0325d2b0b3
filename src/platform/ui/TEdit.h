#pragma once

#include "platform/ui/TWinControl.h"

#include <QLineEdit>

// A one-line edit box; a tab stop with no length limit. Pasted text is taken up to its
// first line end or tab (SingleLinePaste).
class TEdit : public QLineEdit, public TWinControl {
    Q_OBJECT
public:
    TEdit(TComponent* owner, QWidget* parent);

    // Shows every character as passwordChar while text() keeps what was typed; the null
    // character shows the text itself.
    void SetPasswordChar(QChar passwordChar);
};
