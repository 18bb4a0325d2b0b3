#include "startup/Pictures.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {
const QColor kGlyphBackground(224, 223, 227);

// The pictures are painted in the 32-bit formats that Qt's painter fills on the calling
// thread, then converted to the format they are kept in (the same pixels): antialiased
// painting into other formats hands its fills to a pool of threads that it starts for
// the purpose, which costs the program's start more than these small pictures do.
QImage glyphCanvas()
{
    QImage image(46, 32, QImage::Format_RGB32);
    image.fill(kGlyphBackground);
    return image;
}

// An arc of the circle around centre, counter-clockwise from `from` to `to` degrees, with
// an arrowhead at its end that points along the circle.
void circleArrow(QPainter& painter, QPointF centre, qreal radius, qreal from, qreal to)
{
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath arc;
    arc.arcMoveTo(box, from);
    arc.arcTo(box, from, to - from);
    painter.strokePath(arc, painter.pen());

    const qreal a = qDegreesToRadians(to);
    const QPointF end(centre.x() + radius * qCos(a), centre.y() - radius * qSin(a));
    const QPointF along(-qSin(a), -qCos(a));  // direction of travel at the end
    const QPointF outward(qCos(a), -qSin(a));
    QPolygonF head;
    head << end + along * 6 << end + outward * 5 << end - outward * 5;
    painter.setBrush(painter.pen().color());
    painter.drawPolygon(head);
}
}

QImage Pictures::MAINICON()
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The sheet, with ruled lines.
    painter.setPen(QColor(60, 70, 110));
    painter.setBrush(QColor(250, 250, 245));
    painter.drawRect(QRectF(4.5, 2.5, 19, 25));
    painter.setPen(QPen(QColor(40, 90, 170), 1.5));
    for (int y = 8; y <= 20; y += 4)
        painter.drawLine(QPointF(8, y), QPointF(20, y));
    // The coin.
    painter.setPen(QPen(QColor(150, 100, 0), 1.5));
    painter.setBrush(QColor(240, 190, 40));
    painter.drawEllipse(QPointF(22, 22), 7.5, 7.5);
    painter.setPen(QPen(QColor(150, 100, 0), 2));
    painter.drawLine(QPointF(22, 18), QPointF(22, 26));
    painter.end();
    return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
}

QImage Pictures::CancelGlyph()
{
    QImage image = glyphCanvas();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& [colour, width] : {std::pair{QColor(128, 0, 0), 7.0}, std::pair{QColor(230, 30, 30), 4.0}}) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(15, 6), QPointF(31, 26));
        painter.drawLine(QPointF(31, 6), QPointF(15, 26));
    }
    painter.end();
    return image.convertToFormat(QImage::Format_RGB888);
}

QImage Pictures::RunGlyph()
{
    QImage image = glyphCanvas();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 140, 40), 3, Qt::SolidLine, Qt::FlatCap));
    const QPointF centre(23, 16);
    circleArrow(painter, centre, 10, 20, 150);
    circleArrow(painter, centre, 10, 200, 330);
    painter.end();
    return image.convertToFormat(QImage::Format_RGB888);
}
