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

    bool notify(QObject* receiver, QEvent* event) override;
};
