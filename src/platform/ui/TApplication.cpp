#include "platform/ui/TApplication.h"

#include "platform/system/BusyCursor.h"
#include "platform/ui/TMessageDisplay.h"

#include <QCursor>
#include <QInputEvent>
#include <QSocketNotifier>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {
QString& title()
{
    static QString t;
    return t;
}

bool& terminated()
{
    static bool t = false;
    return t;
}

// What the user does: keys, mouse, wheel, touch and tablet (all QInputEvent), shortcuts,
// typed text and drag and drop.
bool isInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        return true;
    default:
        return dynamic_cast<const QInputEvent*>(event) != nullptr;
    }
}

std::function<void()>& programEnd()
{
    static std::function<void()> release;
    return release;
}

sigset_t sessionEndSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

QtMessageHandler& earlierMessageHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

// Qt's X11 support reports a broken display connection with this warning, from the event
// loop, just before it ends the process with exit(1): the one point where the program can
// still end as it does at the session's end. (Were it left to exit(), the Firebird client's
// own exit handlers would have shut the client down before the window could close its
// connection.)
void watchForLostDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (QtMessageHandler earlier = earlierMessageHandler())
        earlier(type, context, message);
    if (type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke")) && programEnd()
        && QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        TApplication::Halt();
}
} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // A call that blocks the thread (a login) shows the hourglass over every window.
    BusyCursor::SetShow([](bool busy) {
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });
    const sigset_t set = sessionEndSignals();
    signalFd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (signalFd_ < 0)
        return;
    signals_ = new QSocketNotifier(signalFd_, QSocketNotifier::Read, this);
    connect(signals_, &QSocketNotifier::activated, this, [this] {
        signalfd_siginfo info;
        bool any = false;
        while (::read(signalFd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
            any = true;
        if (any)
            Halt();
    });
}

TApplication::~TApplication()
{
    BusyCursor::SetShow({});
    delete signals_;
    if (signalFd_ >= 0)
        ::close(signalFd_);
}

void TApplication::BlockSessionEndSignals()
{
    const sigset_t set = sessionEndSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void TApplication::SetProgramEnd(std::function<void()> release)
{
    static const bool watching = [] {
        earlierMessageHandler() = qInstallMessageHandler(watchForLostDisplay);
        return true;
    }();
    Q_UNUSED(watching);
    programEnd() = std::move(release);
}

void TApplication::Halt() noexcept
{
    terminated() = true;
    if (std::function<void()> release = std::exchange(programEnd(), {})) {
        try {
            release();
        } catch (...) {
            // Nothing can be reported any more: the program ends all the same.
        }
    }
    std::fflush(nullptr);
    ::_exit(0);
}

QString TApplication::Title()
{
    return title();
}

void TApplication::SetTitle(const QString& t)
{
    title() = t;
}

void TApplication::Terminate()
{
    terminated() = true;
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
    else
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

bool TApplication::Terminated()
{
    return terminated();
}

void TApplication::ResetTerminated()
{
    terminated() = false;
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    // Ending the loop lets it finish the batch of events it is handing out: what the user
    // did meanwhile (a held key's repeats, a second click) is dropped, never handled.
    if (terminated() && isInput(event))
        return true;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        TMessageDisplay::ShowCurrentException();
        return true;
    }
}
