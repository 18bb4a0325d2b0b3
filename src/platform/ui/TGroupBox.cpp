/*
 * Paints the group box by hand rather than through the style: a two-line etched frame whose top
 * edge runs half a caption line down, with the caption then painted over it on the window colour,
 * so the frame breaks behind the text.
 */
#include "platform/ui/TGroupBox.h"


#include <QPainter>

TGroupBox::TGroupBox(TComponent* owner, QWidget* parent) : QGroupBox(parent), TWinControl(owner)
{
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
}

void TGroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // Etched: a lowered line with a raised one inside it, from the middle of the caption down.
    QRect frame = rect().adjusted(0, metrics.height() / 2, 0, 0);
    QRect outer = frame.adjusted(0, 0, -1, -1);
    QRect inner = frame.adjusted(1, 1, 0, 0);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(outer.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(inner.adjusted(0, 0, -1, -1));

    if (!title().isEmpty()) {
        // The caption sits 8 pixels in from the left and is exactly as wide and tall as the text,
        // so the fill blanks the frame only under the text.
        const QRect caption(8, 0, metrics.horizontalAdvance(title()), metrics.height());
        painter.fillRect(caption, palette().window());
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(caption, Qt::AlignLeft | Qt::AlignTop, title());
    }
}
