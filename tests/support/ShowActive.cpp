/*
 * Shows and activates a window, then waits until QTest reports it active.
 */
#include "support/ShowActive.h"

#include <QTest>
#include <QWidget>

bool ShowActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}
