#pragma once

#include "platform/system/TComponent.h"
#include "platform/ui/TCloseAction.h"
#include "platform/ui/TShiftState.h"

#include <QList>
#include <QWidget>
#include <functional>

class QKeyEvent;
class TWinControl;

// A top-level window that is also the owner of its components. It runs the window's
// event slots (creation, closing, key-down preview), the key-press and exit slots of its
// controls, and moves the focus between its controls in tab order. Every slot is called
// through RunHandler: an exception that escapes it goes to the default error display.
class TForm : public QWidget, public TComponent {
    Q_OBJECT
public:
    enum TPosition { poDesigned, poDesktopCenter };

    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    std::function<void(TObject* Sender)> OnCreate;
    // Runs when the window is asked to close, with caHide proposed; caNone keeps it open.
    std::function<void(TObject* Sender, TCloseAction& Action)> OnClose;
    // With KeyPreview set, every key-down of the window, before the control with the focus
    // (also when no control has it, and while a control's drop-down list or calendar is
    // open). Key is a virtual-key code (platform/VirtualKeys.h); setting it to 0 keeps the
    // key from the control. Keys without a code are not passed. A function key or Esc that
    // comes while a list or calendar is open closes it first, without choosing: the handler
    // acts on the window behind it.
    std::function<void(TObject* Sender, quint16& Key, TShiftState Shift)> OnKeyDown;
    bool KeyPreview = false;
    // poDesktopCenter: centred on the desktop when first shown.
    TPosition Position = poDesigned;

    // The first form whose creation step ran and that still exists; closing it ends the
    // program. Null when there is none. Its icon text, which taskbars show, is the
    // application title.
    static TForm* MainForm();

    // The closing steps: OnClose with caHide proposed; caNone keeps the window open; any
    // other answer on the main form ends the program (exit code 0, TApplication::Terminate):
    // no further input is handled, and the window stays on screen until program end;
    // another form is hidden. An exception from OnClose is shown and ends the close there.
    // Once the program ends, closing does nothing (OnClose does not run again). The close
    // box and the window manager's close come here too.
    void Close();

    // The windowed control that holds the focus widget of this window, or null.
    TWinControl* ActiveControl() const;
    // Every windowed control of the window in tab order, depth first: the window's own
    // controls by TabOrder, each followed at once by the list of the controls inside it.
    QList<TWinControl*> TabList() const;
    // Paints the window at once, with every control whose painting is pending (a panel just
    // shown, the place a control just hidden leaves), and hands the picture to the display
    // before it returns: the window shows what it should while a call that blocks it runs
    // next. Handles no input.
    void Repaint();
    // Moves the focus forward (or backward) from the active control along the tab list,
    // wrapping around, to the first control that is a tab stop and can take the focus; the
    // active control itself is tried last. With no active control the walk starts at the
    // first entry (backward: the last). The left control's OnExit has run when this
    // returns; when no control qualifies the focus stays where it is. The control that
    // gets the focus this way shows its focus frame, as after Tab.
    void SelectNext(bool goForward = true);

protected:
    // The creation step, called by the derived window once its layout stands: runs
    // OnCreate; an exception that escapes it is shown and creation goes on. The first form
    // created becomes the main form.
    void DoCreate();

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void setVisible(bool visible) override;
    // Tab and Shift+Tab from any control of the window walk the tab list. When the focused
    // control is hidden, the window itself keeps the focus (no active control).
    bool focusNextPrevChild(bool next) override;

private:
    // Key preview and the focused control's key-press slot; true when the key is swallowed.
    bool dispatchKey(QKeyEvent* event);
    // The key preview alone; true when the key is swallowed.
    bool previewKeyDown(QKeyEvent* event);
    // A drop-down list or calendar that a control of this window has open.
    bool isPopupOfThis(const QWidget* window) const;
    // Closes the open list or calendar of a control of this window, without choosing, when
    // the focus (now) is neither in it nor on its control.
    void closePopupLeftBehind(const QWidget* now);
    // Mouse presses: a click whose move of the focus an exit handler abandoned (moving the
    // focus elsewhere) does nothing more: it opens no list, sets no cursor, pastes nothing.
    bool filterMouse(QObject* watched, QEvent* event);
    void focusMoved(QWidget* old, QWidget* now);
    // The window's focus widget is a control that is hidden (with a container of its).
    bool focusedControlHidden() const;

    bool positioned_ = false;
    bool activated_ = false;  // the window has been active once
    // The copy of a previewed key that is being delivered to the control (see eventFilter).
    const QEvent* resentKey_ = nullptr;
    bool inExit_ = false;  // an exit handler is running
    bool pressing_ = false;        // a mouse press is on its way to the control under it
    bool clickAbandoned_ = false;  // that press's move of the focus was abandoned
    bool swallowRelease_ = false;  // the release of an abandoned click is left out too
};
