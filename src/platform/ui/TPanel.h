#pragma once

#include "platform/ui/TWinControl.h"

#include <QWidget>

// A plain container with three-dimensional edges and an optional caption centred on it.
class TPanel : public QWidget, public TWinControl {
    Q_OBJECT
public:
    enum TBevelCut { bvNone, bvLowered, bvRaised };

    TPanel(TComponent* owner, QWidget* parent);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    // The outer edge, then the inner one inside it.
    TBevelCut BevelOuter = bvRaised;
    TBevelCut BevelInner = bvNone;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
};
