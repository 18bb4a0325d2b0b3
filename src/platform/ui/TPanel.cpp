/*
 * Paints the outer bevel, then the inner one, each raised, lowered or absent, and centres the
 * caption over the area.
 */
#include "platform/ui/TPanel.h"

#include "platform/ui/Bevel.h"

#include <QPainter>

TPanel::TPanel(TComponent* owner, QWidget* parent) : QWidget(parent), TWinControl(owner)
{
    setAutoFillBackground(true);
}

void TPanel::SetCaption(const QString& caption)
{
    caption_ = caption;
    // update() only schedules a repaint so that the new caption shows; the panel's size does not
    // change.
    update();
}

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect area = rect();
    for (TBevelCut cut : {BevelOuter, BevelInner}) {
        if (cut == bvRaised)
            Bevel::Raised(painter, area, palette());
        else if (cut == bvLowered)
            Bevel::Lowered(painter, area, palette());
    }
    if (!caption_.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(area, Qt::AlignCenter, caption_);
    }
}
