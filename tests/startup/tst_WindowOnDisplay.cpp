// The main window as an X desktop sees it: a taskbar names a window by its icon text, the
// title bar shows its title.

#include "startup/Tfquelmira.h"
#include "support/MessageRecorder.h"
#include "support/ShowActive.h"
#include "support/TestInstallation.h"
#include "support/TestMain.h"
#include "support/XDisplay.h"

class tst_WindowOnDisplay : public QObject {
    Q_OBJECT

private slots:
    void taskbarShowsTheApplicationTitle()
    {
        TestInstallation installation;
        MessageRecorder messages;
        Tfquelmira window;
        QVERIFY(ShowActive(&window));
        QCOMPARE(XWindowText(window.winId(), "_NET_WM_ICON_NAME"), QStringLiteral("Ravelda Prefijo"));
        QCOMPARE(XWindowText(window.winId(), "_NET_WM_NAME"), QStringLiteral("Corvanda"));
    }
};

QUELMIRA_X11_TEST_MAIN(tst_WindowOnDisplay)
#include "tst_WindowOnDisplay.moc"
