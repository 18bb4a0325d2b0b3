#pragma once

#include <QApplication>

// The application object. Qt does not let an exception travel through its event loop, so
// every event is dispatched inside a guard that hands an escaping exception to the
// default error display and lets the program go on with the next event.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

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

    bool notify(QObject* receiver, QEvent* event) override;
};
