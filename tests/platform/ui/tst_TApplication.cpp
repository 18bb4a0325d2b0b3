// The application object shows a call that blocks the thread as the hourglass over every
// window, once however deeply such calls nest, and takes it away when the last one ends.

#include "platform/system/BusyCursor.h"
#include "support/TestMain.h"

#include <QCursor>
#include <QGuiApplication>
#include <optional>

class tst_TApplication : public QObject {
    Q_OBJECT

    static std::optional<Qt::CursorShape> shown()
    {
        if (const QCursor* cursor = QGuiApplication::overrideCursor())
            return cursor->shape();
        return std::nullopt;
    }

private slots:
    void blockingCallShowsTheHourglass()
    {
        QCOMPARE(shown(), std::nullopt);
        {
            const BusyCursor login;
            QCOMPARE(shown(), Qt::WaitCursor);
            {
                const BusyCursor nested;
                QCOMPARE(shown(), Qt::WaitCursor);
            }
            QCOMPARE(shown(), Qt::WaitCursor);
        }
        QCOMPARE(shown(), std::nullopt);
    }
};

QUELMIRA_TEST_MAIN(tst_TApplication)

#include "tst_TApplication.moc"
