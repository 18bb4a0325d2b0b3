/*
 * Draws a non-focusable button by hand: a lowered bevel while it is pressed or checked, and a
 * raised one unless it is Flat and not under the mouse. The glyph is stacked above the caption.
 * QAbstractButton handles the pressing, and its clicked signal runs OnClick through RunHandler.
 */
#include "platform/ui/TSpeedButton.h"

#include "platform/ui/Bevel.h"
#include "platform/ui/RunHandler.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

TSpeedButton::TSpeedButton(TComponent* owner, QWidget* parent) : QAbstractButton(parent), TComponent(owner)
{
    setFocusPolicy(Qt::NoFocus);
    // WA_Hover makes the widget repaint as the mouse enters and leaves, which a flat button needs
    // in order to show or hide its edge.
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (OnClick)
            RunHandler([this] { OnClick(this); });
    });
}

void TSpeedButton::SetGlyph(const QImage& glyph)
{
    glyph_ = QPixmap::fromImage(glyph);
    if (!glyph.isNull()) {
        // Every pixel of exactly the lower-left pixel's colour is masked out; a null image leaves
        // an empty pixmap with no mask.
        const QColor transparent = glyph.pixelColor(0, glyph.height() - 1);
        glyph_.setMask(QBitmap::fromImage(glyph.createMaskFromColor(transparent.rgb(), Qt::MaskInColor)));
    }
    update();
}

void TSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect area = rect();
    const bool down = isDown() || isChecked();
    if (down)
        Bevel::Lowered(painter, area, palette());
    else if (!Flat || (isEnabled() && underMouse()))
        Bevel::Raised(painter, area, palette());

    // Picture above caption, the pair centred; a pressed button moves its face by a pixel.
    const QFontMetrics metrics(font());
    const QSize textSize(metrics.horizontalAdvance(text()), text().isEmpty() ? 0 : metrics.height());
    const int glyphHeight = glyph_.isNull() ? 0 : glyph_.height();
    const int gap = (glyph_.isNull() || text().isEmpty()) ? 0 : Spacing;
    const int shift = down ? 1 : 0;
    // Centres the stack vertically, rounding up: a height of 22, a 16-pixel glyph and no text give
    // top = (22 - 16 + 1) / 2 = 3, or 4 while pressed.
    int top = (height() - (glyphHeight + gap + textSize.height()) + 1) / 2 + shift;

    if (!glyph_.isNull()) {
        QPixmap face = glyph_;
        if (!isEnabled()) {
            QStyleOption option;
            option.initFrom(this);
            face = style()->generatedIconPixmap(QIcon::Disabled, glyph_, &option);
        }
        painter.drawPixmap((width() - glyph_.width() + 1) / 2 + shift, top, face);
        top += glyphHeight + gap;
    }
    if (!text().isEmpty()) {
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        const QRect textRect((width() - textSize.width() + 1) / 2 + shift, top, textSize.width(), textSize.height());
        painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, text());
    }
}
