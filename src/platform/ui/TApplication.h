#pragma once

#include <QApplication>
#include <chrono>
#include <functional>
#include <thread>

// The application object. Qt does not let an exception travel through its event loop, so
// every event is dispatched inside a guard that hands an escaping exception to the
// default error display and lets the program go on with the next event.
//
// The end of the user's session reaches a Linux program as SIGTERM (log-off, shutdown) or
// SIGHUP (its terminal or session gone). A thread of the application object waits for
// both and hands them to the event loop, also to the nested loop of a modal box, which
// ends the program directly (Halt): no closing handler, no message. A call that keeps the
// event loop from running (a database call waiting on the server, see BlockingCall) is
// asked to stop at once, and the process ends as it comes back, without anything more;
// whatever the program does, it has ended at the latest kSessionEndGrace after the
// signal. A lost display connection ends it as Halt does, as soon as Qt's X11 support
// reports it (Qt would end the process with exit code 1 right after).
//
// While it lives, a call that blocks the thread (BusyCursor) shows the hourglass.
class TApplication : public QApplication {
    Q_OBJECT
public:
    // How long after the session's end the process ends whatever it is doing.
    static constexpr std::chrono::milliseconds kSessionEndGrace{1000};

    // Watches for SIGTERM and SIGHUP when they are blocked (see BlockSessionEndSignals);
    // otherwise they keep their usual effect.
    TApplication(int& argc, char** argv);
    // Stops the watching thread and waits for it.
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
    // The watching thread: waits for a session-end signal (or stop_), then asks the calls
    // that block to stop, has the event loop end the program, and ends the process itself
    // when that has not happened within kSessionEndGrace.
    void watchSessionEnd();

    int signalFd_ = -1;
    int stop_ = -1;  // an eventfd: written when the application object goes
    std::thread watcher_;
};
