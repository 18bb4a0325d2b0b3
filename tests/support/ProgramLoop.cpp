/*
 * Runs the application loop under a single-shot timer that ends it with -1. The timer is local, so
 * it cannot fire in a later loop.
 */
#include "support/ProgramLoop.h"

#include <QCoreApplication>
#include <QTimer>

int RunProgramLoop(int timeoutMs)
{
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(-1);
    });
    timer.start(timeoutMs);
    const int code = QCoreApplication::exec();
    return timedOut ? -1 : code;
}
