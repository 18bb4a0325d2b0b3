#pragma once

#include "platform/system/TComponent.h"
#include "platform/ui/TAlign.h"

#include <QList>
#include <QRect>
#include <functional>

class QChar;
class QWidget;

// What every windowed control adds to its Qt widget: its place in the tab order among its
// siblings, whether the keyboard may stop on it, how it follows its parent's size, and the
// key-press and exit slots that its form dispatches. Each control class derives from its
// Qt widget and from this.
class TWinControl : public TComponent {
public:
    explicit TWinControl(TComponent* owner) : TComponent(owner) {}

    // Position among the windowed siblings when the focus moves by keyboard (0 first).
    int TabOrder = 0;
    // Whether a keyboard move may stop here; panels and group boxes never do.
    bool TabStop = false;
    TAlign Align = alNone;

    // A character typed while the control has the focus, before the control sees it;
    // setting Key to the null character swallows it. Sender is the control.
    std::function<void(TObject* Sender, QChar& Key)> OnKeyPress;
    // The focus has moved from this control to another control of its window (not to a
    // dialog, another program or nothing). Sender is the control. When the handler moves
    // the focus on, the move it was called for counts as abandoned: the control that
    // received the focus meanwhile runs no exit for it.
    std::function<void(TObject* Sender)> OnExit;

    QWidget* Widget();
    const QWidget* Widget() const;
    // The control and every container up to its window are visible and enabled.
    bool CanFocus() const;

    // The windowed controls whose Qt parent is parent, in TabOrder (creation order on ties).
    static QList<TWinControl*> Controls(const QWidget* parent);
    // The windowed control that holds widget (the widget itself or its nearest ancestor),
    // below window; null when widget is not inside window or only the window holds it.
    static TWinControl* ControlOf(QWidget* widget, const QWidget* window);
    // Places the aligned children of parent in client: top ones stacked from the top (by
    // their current top edge), bottom ones from the bottom, then the client one in between;
    // each at the full width. Controls not aligned keep their place and size.
    static void AlignControls(QWidget* parent, const QRect& client);
};
