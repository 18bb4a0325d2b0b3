/*
 * Sets up a non-focusable plain-text label; SetCaption resizes it to the text only while AutoSize
 * holds.
 */
#include "platform/ui/TLabel.h"

TLabel::TLabel(TComponent* owner, QWidget* parent) : QLabel(parent), TComponent(owner)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::NoFocus);
}

void TLabel::SetCaption(const QString& caption)
{
    setText(caption);
    if (AutoSize)
        adjustSize();
}
