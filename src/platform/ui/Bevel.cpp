/*
 * Draws one-pixel bevel frames; Raised and Lowered only swap which palette colour goes to the
 * top-left edges.
 */
#include "platform/ui/Bevel.h"

#include <QPainter>
#include <QPalette>

void Bevel::Frame3D(QPainter& painter, QRect& rect, const QColor& topLeft, const QColor& bottomRight)
{
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    painter.setPen(topLeft);
    // The left and top lines stop one pixel short, leaving the corners to the bottom-right colour:
    // for (0,0)-(9,9) the right and bottom lines own (9,0) and (0,9).
    painter.drawLine(l, b - 1, l, t);
    painter.drawLine(l, t, r - 1, t);
    painter.setPen(bottomRight);
    painter.drawLine(r, t, r, b);
    painter.drawLine(l, b, r, b);
    rect.adjust(1, 1, -1, -1);
}

void Bevel::Raised(QPainter& painter, QRect& rect, const QPalette& palette)
{
    Frame3D(painter, rect, palette.color(QPalette::Light), palette.color(QPalette::Dark));
}

void Bevel::Lowered(QPainter& painter, QRect& rect, const QPalette& palette)
{
    Frame3D(painter, rect, palette.color(QPalette::Dark), palette.color(QPalette::Light));
}
