/*
 * Helpers for window tests: ShowActive shows a window and waits for activation; ProgramExitCode
 * runs the event loop with a timeout.
 */
#include "support/WindowTesting.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <QtTest>

bool ShowActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

int ProgramExitCode(int waitMs)
{
    QTimer timeout;
    timeout.setSingleShot(true);
    // If nothing ends the loop in time, it ends with 99.
    QObject::connect(&timeout, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    timeout.start(waitMs);
    return QCoreApplication::exec();
}
