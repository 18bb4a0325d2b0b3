/*
 * Helpers for windowed controls. They cast a control to its widget and decide whether it can take
 * the focus. They also list a widget's direct child controls in tab order, find the nearest
 * control enclosing a widget within a window, and lay child controls out by their Align setting.
 */
#include "platform/ui/TWinControl.h"

#include <QWidget>
#include <algorithm>

QWidget* TWinControl::Widget()
{
    return dynamic_cast<QWidget*>(this);
}

const QWidget* TWinControl::Widget() const
{
    return dynamic_cast<const QWidget*>(this);
}

bool TWinControl::CanFocus() const
{
    const QWidget* w = Widget();
    const QWidget* window = w->window();
    // Visibility and enablement are judged only up to the window, so a control on a window that is
    // itself hidden can still count as focusable.
    return w->isVisibleTo(window) && w->isEnabledTo(window);
}

QList<TWinControl*> TWinControl::Controls(const QWidget* parent)
{
    QList<TWinControl*> controls;
    for (QObject* child : parent->children())
        if (child->isWidgetType())
            if (auto* control = dynamic_cast<TWinControl*>(child))
                controls.append(control);
    // Qt reorders children when one is raised; keep creation order among equal tab orders.
    std::stable_sort(controls.begin(), controls.end(),
                     [](const TWinControl* a, const TWinControl* b) { return a->TabOrder < b->TabOrder; });
    return controls;
}

TWinControl* TWinControl::ControlOf(QWidget* widget, const QWidget* window)
{
    if (!widget || widget->window() != window)
        return nullptr;
    // Walks up from the widget itself, so a plain child widget inside a control maps to that
    // control; the walk stops at the window, which never counts as a control.
    for (; widget && widget != window; widget = widget->parentWidget())
        if (auto* control = dynamic_cast<TWinControl*>(widget))
            return control;
    return nullptr;
}

void TWinControl::AlignControls(QWidget* parent, const QRect& client)
{
    QList<QWidget*> tops, bottoms, fills;
    for (QObject* child : parent->children()) {
        if (!child->isWidgetType())
            continue;
        auto* control = dynamic_cast<TWinControl*>(child);
        if (!control)
            continue;
        auto* w = static_cast<QWidget*>(child);
        switch (control->Align) {
        case alTop: tops.append(w); break;
        case alBottom: bottoms.append(w); break;
        case alClient: fills.append(w); break;
        case alNone: break;
        }
    }
    // Top-aligned controls stack in their current vertical order, and bottom-aligned ones from the
    // lowest upwards. Every alClient control gets the whole space left between them, with a height
    // never below zero.
    std::stable_sort(tops.begin(), tops.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    std::stable_sort(bottoms.begin(), bottoms.end(), [](QWidget* a, QWidget* b) { return a->y() > b->y(); });

    int top = client.top();
    // One past the client's last row, since QRect::bottom() is inclusive: a client spanning rows 0
    // to 99 gives a bottom of 100.
    int bottom = client.bottom() + 1;
    for (QWidget* w : tops) {
        w->setGeometry(client.left(), top, client.width(), w->height());
        top += w->height();
    }
    for (QWidget* w : bottoms) {
        bottom -= w->height();
        w->setGeometry(client.left(), bottom, client.width(), w->height());
    }
    for (QWidget* w : fills)
        w->setGeometry(client.left(), top, client.width(), std::max(0, bottom - top));
}
