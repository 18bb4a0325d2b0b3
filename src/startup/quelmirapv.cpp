#include "platform/ui/TApplication.h"
#include "platform/ui/TMessageDisplay.h"
#include "startup/Pictures.h"
#include "startup/Tfquelmira.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <memory>

int main(int argc, char** argv)
{
    // The session's end waits for the event loop: blocked here, before any thread starts.
    TApplication::BlockSessionEndSignals();
    TApplication app(argc, argv);
    TApplication::SetTitle(QStringLiteral("Ravelda Prefijo"));
    QApplication::setApplicationVersion(QStringLiteral("2022.1.0.0"));
    // The window has no icon of its own: it shows the program's.
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(Pictures::MAINICON())));
    // Only closing the main window ends the program (its closing steps decide).
    QApplication::setQuitOnLastWindowClosed(false);

    std::unique_ptr<Tfquelmira> window;
    // Program end at the session's end or when the display goes away, whatever runs then:
    // the window goes with everything it owns (the connection is closed, nothing is saved).
    TApplication::SetProgramEnd([&window] { window.reset(); });
    try {
        window = std::make_unique<Tfquelmira>();
    } catch (...) {
        // The window itself could not be built: say why and end before anything is shown.
        TMessageDisplay::ShowCurrentException();
        TApplication::SetProgramEnd({});
        return 1;
    }
    window->show();
    app.exec();
    // Program end: the window goes with everything it owns.
    TApplication::SetProgramEnd({});
    window.reset();
    return 0;
}
