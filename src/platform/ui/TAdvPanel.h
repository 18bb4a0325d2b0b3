#pragma once

#include "platform/ui/TWinControl.h"

#include <QWidget>

// A panel with a caption bar across its top in the system's highlight colours. The user
// cannot move, resize or collapse it. Its children live below the bar; aligned children
// share that area.
class TAdvPanel : public QWidget, public TWinControl {
    Q_OBJECT
public:
    TAdvPanel(TComponent* owner, QWidget* parent);

    static constexpr int CaptionHeight = 18;

    QString CaptionText() const { return captionText_; }
    void SetCaptionText(const QString& text);
    // The area inside the border and below the caption bar.
    QRect ClientRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString captionText_;
};
