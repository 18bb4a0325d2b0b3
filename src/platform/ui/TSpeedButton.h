#pragma once

#include "platform/system/TComponent.h"

#include <QAbstractButton>
#include <QPixmap>
#include <functional>

class QImage;

// A tool button that never takes the focus, with its picture above its caption, both
// centred. A flat one shows no edge until the mouse is over it. Picture and caption are
// greyed while it is disabled, and a disabled one cannot be clicked.
class TSpeedButton : public QAbstractButton, public TComponent {
    Q_OBJECT
public:
    TSpeedButton(TComponent* owner, QWidget* parent);

    bool Flat = false;
    // Pixels between picture and caption.
    int Spacing = 4;
    // The picture; the colour of its lower-left pixel is drawn transparent.
    void SetGlyph(const QImage& glyph);
    QPixmap Glyph() const { return glyph_; }

    std::function<void(TObject* Sender)> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap glyph_;
};
