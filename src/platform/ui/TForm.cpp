#include "platform/ui/TForm.h"

#include "platform/ui/RunHandler.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TWinControl.h"
#include "platform/ui/VirtualKeys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScreen>
#include <QWindow>
#include <memory>
#include <utility>

namespace {
TForm*& mainForm()
{
    static TForm* form = nullptr;
    return form;
}

// The character a key types, as a key-press slot receives it: Enter (main or keypad) types
// a carriage return, with Ctrl a line feed, and nothing with Alt.
QChar typedCharacter(const QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (event->modifiers() & Qt::AltModifier)
            return QChar();
        return QChar((event->modifiers() & Qt::ControlModifier) ? 10 : 13);
    }
    const QString text = event->text();
    return text.size() == 1 ? text.front() : QChar();
}

void appendTabList(const QWidget* parent, QList<TWinControl*>& list)
{
    for (TWinControl* control : TWinControl::Controls(parent)) {
        list.append(control);
        appendTabList(control->Widget(), list);
    }
}
}

TForm::TForm(QWidget* parent) : QWidget(parent), TComponent(nullptr)
{
    // Keys reach the application's filters before any widget: that is where the window
    // previews them for the control that has the focus.
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &TForm::focusMoved);
}

TForm::~TForm()
{
    // The widgets below still change the focus while Qt destroys them: stop listening first.
    qApp->removeEventFilter(this);
    disconnect(qApp, nullptr, this, nullptr);
    if (mainForm() == this) {
        mainForm() = nullptr;
        TApplication::ResetTerminated();
    }
}

TForm* TForm::MainForm()
{
    return mainForm();
}

void TForm::DoCreate()
{
    if (OnCreate)
        RunHandler([&] { OnCreate(this); });
    if (!mainForm()) {
        mainForm() = this;
        // Taskbars name a window by its icon text: the application's title.
        setWindowIconText(TApplication::Title());
    }
}

void TForm::Close()
{
    // Once the program ends nothing closes any more: the closing steps have run.
    if (TApplication::Terminated())
        return;
    TCloseAction action = caHide;
    if (OnClose && !RunHandler([&] { OnClose(this, action); }))
        return;
    if (action == caNone)
        return;
    if (mainForm() == this)
        TApplication::Terminate();
    else
        hide();
}

TWinControl* TForm::ActiveControl() const
{
    return TWinControl::ControlOf(focusWidget(), this);
}

QList<TWinControl*> TForm::TabList() const
{
    QList<TWinControl*> list;
    appendTabList(this, list);
    return list;
}

void TForm::Repaint()
{
    // A control that was just shown asks for its first painting with a posted request;
    // those requests are delivered now (they carry no input), so that the painting below
    // takes the control in. Painting the window alone would leave out its children that
    // paint their whole area themselves.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    repaint();
}

void TForm::SelectNext(bool goForward)
{
    const QList<TWinControl*> list = TabList();
    const int count = static_cast<int>(list.size());
    TWinControl* active = ActiveControl();
    const int start = active ? static_cast<int>(list.indexOf(active)) : -1;
    for (int step = 1; step <= count; ++step) {
        int index;
        if (start < 0)
            index = goForward ? step - 1 : count - step;
        else
            index = ((goForward ? start + step : start - step) % count + count) % count;
        TWinControl* candidate = list.at(index);
        if (candidate->TabStop && candidate->CanFocus()) {
            // The user sees where the keyboard now goes.
            setAttribute(Qt::WA_KeyboardFocusChange);
            if (candidate != active)
                candidate->Widget()->setFocus(goForward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool TForm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        if (!activated_) {
            // The first time the window becomes active with no control focused, the first
            // control of the tab list that can take the focus gets it.
            activated_ = true;
            if (!ActiveControl())
                SelectNext(true);
        } else if (!focusWidget() || focusedControlHidden()) {
            // Later, a control hidden while another window was active hands the focus to no
            // other control: the window keeps it.
            setFocus(Qt::ActiveWindowFocusReason);
        }
    }
    return QWidget::event(event);
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    if (filterMouse(watched, event))
        return true;
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || event == resentKey_)
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (isPopupOfThis(widget->window())) {
        // The popup's own widget with the focus gets the key first; the control that
        // opened it keeps the window's focus. The window previews the key there too.
        QWidget* popup = widget->window();
        if (widget != (popup->focusWidget() ? popup->focusWidget() : popup))
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // A list or calendar has no use for a function key, and Esc closes it anyway: the
        // window's handler acts on such a key behind it, so it closes first, without
        // choosing, and the keys after it go where the handler leaves the focus.
        const bool functionKey = key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35;
        if (KeyPreview && OnKeyDown && (functionKey || key->key() == Qt::Key_Escape))
            popup->close();
        return previewKeyDown(key);
    }
    if (widget->window() != this)
        return false;
    // Qt offers a key the focus widget leaves alone to its parents as well; only the first
    // delivery, to the focus widget (or the window when none has it), is the key-down.
    QWidget* first = focusWidget() ? focusWidget() : this;
    if (widget != first)
        return false;
    if (dispatchKey(static_cast<QKeyEvent*>(event)))
        return true;
    // The control gets the key as a delivery of its own. Were the original to travel on,
    // a handler that moved the focus (to the window, say) would make one of the receiver's
    // parents the focus widget, and the key would be previewed a second time there.
    QPointer<QWidget> receiver = widget;
    const std::unique_ptr<QEvent> copy(event->clone());
    {
        const QScopedValueRollback<const QEvent*> resending(resentKey_, copy.get());
        if (receiver)
            QCoreApplication::sendEvent(receiver, copy.get());
    }
    event->accept();
    return true;
}

bool TForm::previewKeyDown(QKeyEvent* event)
{
    if (KeyPreview && OnKeyDown) {
        quint16 key = VirtualKeys::FromQtKey(event->key());
        if (key != 0) {
            const TShiftState shift = VirtualKeys::ShiftStateFromQt(event->modifiers());
            if (!RunHandler([&] { OnKeyDown(this, key, shift); }) || key == 0)
                return true;
        }
    }
    return false;
}

bool TForm::isPopupOfThis(const QWidget* window) const
{
    return window != this && window->windowType() == Qt::Popup && window->parentWidget()
        && window->parentWidget()->window() == this;
}

bool TForm::filterMouse(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    // The window system's press reaches the window first; Qt then gives the focus to the
    // control under the mouse (running exit handlers) and hands it the press.
    if (watched == static_cast<QObject*>(windowHandle())) {
        if (type == QEvent::MouseButtonPress) {
            pressing_ = true;
            clickAbandoned_ = false;
        } else if (type == QEvent::MouseButtonRelease) {
            pressing_ = false;
        }
        return false;
    }
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != this)
        return false;
    if (type == QEvent::MouseButtonRelease)
        return std::exchange(swallowRelease_, false);
    pressing_ = false;
    if (!std::exchange(clickAbandoned_, false))
        return false;
    swallowRelease_ = true;
    return true;
}

bool TForm::dispatchKey(QKeyEvent* event)
{
    if (previewKeyDown(event))
        return true;
    TWinControl* control = ActiveControl();
    if (control && control->OnKeyPress) {
        QChar character = typedCharacter(event);
        if (!character.isNull()) {
            if (!RunHandler([&] { control->OnKeyPress(control, character); }) || character.isNull())
                return true;
        }
    }
    return false;
}

void TForm::closePopupLeftBehind(const QWidget* now)
{
    // A list or calendar closes, as the window system's own do, once its control is left:
    // by a handler that gives another control the focus, or for another window. What it
    // shows is not chosen.
    QWidget* popup = QApplication::activePopupWidget();
    if (!now || !popup || !isPopupOfThis(popup) || now->window() == popup)
        return;
    const QWidget* control = popup->parentWidget();
    if (now != control && !control->isAncestorOf(now))
        popup->close();
}

void TForm::focusMoved(QWidget* old, QWidget* now)
{
    closePopupLeftBehind(now);
    // Qt reports a move once it is done. An exit handler that moves the focus on abandons
    // the move it was called for: the control that was to receive the focus never had it,
    // so leaving it runs no exit of its own.
    if (!now || now->window() != this || inExit_)
        return;
    TWinControl* left = TWinControl::ControlOf(old, this);
    if (left && left != TWinControl::ControlOf(now, this) && left->OnExit) {
        const QScopedValueRollback<bool> exiting(inExit_, true);
        RunHandler([&] { left->OnExit(left); });
        if (pressing_ && QApplication::focusWidget() != now)
            clickAbandoned_ = true;
    }
}

void TForm::closeEvent(QCloseEvent* event)
{
    // The window is never closed by Qt itself: the closing steps decide what happens.
    event->ignore();
    Close();
}

void TForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    TWinControl::AlignControls(this, rect());
}

void TForm::setVisible(bool visible)
{
    if (visible && !positioned_ && isWindow()) {
        positioned_ = true;
        if (Position == poDesktopCenter) {
            if (QScreen* screen = QGuiApplication::primaryScreen()) {
                // The whole window, frame included, is centred where the frame is known.
                create();
                QRect r = frameGeometry();
                r.moveCenter(screen->geometry().center());
                move(r.topLeft());
            }
        }
    }
    QWidget::setVisible(visible);
}

bool TForm::focusedControlHidden() const
{
    const QWidget* focused = focusWidget();
    return focused && focused != this && !focused->isVisibleTo(this);
}

bool TForm::focusNextPrevChild(bool next)
{
    // Qt asks the same when the focused control is being hidden; then the window itself
    // keeps the focus, with no control active, instead of the next control taking it.
    if (focusedControlHidden()) {
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    SelectNext(next);
    return true;
}
