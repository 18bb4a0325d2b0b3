#pragma once

#include <QApplication>
#include <functional>

class QSocketNotifier;

// The application object. Qt does not let an exception travel through its event loop, so
// every event is dispatched inside a guard that hands an escaping exception to the
// default error display and lets the program go on with the next event.
//
// The end of the user's session reaches a Linux program as SIGTERM (log-off, shutdown) or
// SIGHUP (its terminal or session gone). Both are read in the event loop, also in the
// nested loop of a modal box, and end the program directly (Halt): no closing handler, no
// message. A lost display connection ends it the same way, as soon as Qt's X11 support
// reports it (Qt would end the process with exit code 1 right after).
//
// While it lives, a call that blocks the thread (BusyCursor) shows the hourglass.
class TApplication : public QApplication {
    Q_OBJECT
public:
    // Reads SIGTERM and SIGHUP in the event loop when they are blocked (see
    // BlockSessionEndSignals); otherwise they keep their usual effect.
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // Blocks SIGTERM and SIGHUP in the calling thread, so that every thread started later
    // has them blocked too and no handler (the Firebird client installs one) ever runs for
    // them: they wait for the event loop. Call first in main, before any thread starts.
    static void BlockSessionEndSignals();

    // The application title: caption of the plain message box and the default error display.
    static QString Title();
    static void SetTitle(const QString& title);

    // The quit request, made when the main window closes: from then on no input reaches
    // any window (keys, mouse buttons and wheel, touch, shortcuts, typed text, drag and
    // drop; also events already read from the system and those queued), and the event
    // loops end: the running ones at once, a loop not running yet as soon as it starts.
    // The windows stay on screen until program end.
    static void Terminate();
    // True from Terminate on, until ResetTerminated.
    static bool Terminated();
    // The main window that ended a run is gone: a new one begins a new run.
    static void ResetTerminated();

    // What program end releases: the main window with everything it owns. Set by the
    // program entry while its window may exist; an empty function disarms it.
    static void SetProgramEnd(std::function<void()> release);
    // Program end from wherever the program stands, a handler or a modal box included: no
    // further input, the program-end release runs, and the process ends with exit code 0.
    // Never returns, so no handler on the stack goes on.
    [[noreturn]] static void Halt() noexcept;

    bool notify(QObject* receiver, QEvent* event) override;

private:
    int signalFd_ = -1;
    QSocketNotifier* signals_ = nullptr;
};
