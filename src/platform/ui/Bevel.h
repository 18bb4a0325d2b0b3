#pragma once

class QColor;
class QPainter;
class QPalette;
class QRect;

// The one-pixel three-dimensional edges that panels, group boxes and buttons draw.
namespace Bevel {
// Draws a one-pixel frame just inside rect, topLeft along the top and left edges and
// bottomRight along the bottom and right ones, and shrinks rect by that pixel.
void Frame3D(QPainter& painter, QRect& rect, const QColor& topLeft, const QColor& bottomRight);
// The same with the palette's light and dark colours: raised, or lowered (sunken).
void Raised(QPainter& painter, QRect& rect, const QPalette& palette);
void Lowered(QPainter& painter, QRect& rect, const QPalette& palette);
}
