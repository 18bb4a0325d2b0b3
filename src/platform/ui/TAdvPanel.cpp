/*
 * A captioned panel that paints its own bevel and caption bar, and lays out its aligned children
 * in the area below the bar on each resize.
 */
#include "platform/ui/TAdvPanel.h"

#include "platform/ui/Bevel.h"

#include <QPainter>

TAdvPanel::TAdvPanel(TComponent* owner, QWidget* parent) : QWidget(parent), TWinControl(owner)
{
    setAutoFillBackground(true);
}

void TAdvPanel::SetCaptionText(const QString& text)
{
    captionText_ = text;
    update();
}

QRect TAdvPanel::ClientRect() const
{
    // One pixel of bevel on every side, plus the bar at the top: a 100x50 panel gives an area 98
    // by 30 that starts at (1, 19).
    return rect().adjusted(1, 1 + CaptionHeight, -1, -1);
}

void TAdvPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect area = rect();
    Bevel::Raised(painter, area, palette());
    const QRect bar(area.left(), area.top(), area.width(), CaptionHeight);
    painter.fillRect(bar, palette().color(QPalette::Highlight));
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.drawText(bar.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, captionText_);
}

void TAdvPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    TWinControl::AlignControls(this, ClientRect());
}
