#include "platform/ui/TApplication.h"

#include "platform/system/BlockingCall.h"
#include "platform/system/BusyCursor.h"
#include "platform/ui/TMessageDisplay.h"

#include <QCursor>
#include <QInputEvent>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/eventfd.h>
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
    stop_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (signalFd_ >= 0 && stop_ >= 0)
        watcher_ = std::thread([this] { watchSessionEnd(); });
}

TApplication::~TApplication()
{
    if (watcher_.joinable()) {
        const uint64_t one = 1;
        while (::write(stop_, &one, sizeof one) < 0 && errno == EINTR) {
        }
        watcher_.join();
    }
    BusyCursor::SetShow({});
    if (signalFd_ >= 0)
        ::close(signalFd_);
    if (stop_ >= 0)
        ::close(stop_);
}

void TApplication::watchSessionEnd()
{
    // Waits on fds until one is readable or timeoutMs (-1: no limit) has passed: the number
    // of those readable, 0 when the time has passed, -1 when they cannot be waited on.
    const auto wait = [](pollfd* fds, nfds_t count, int timeoutMs) {
        for (;;) {
            const int ready = ::poll(fds, count, timeoutMs);
            if (ready >= 0 || errno != EINTR)
                return ready;
        }
    };
    pollfd fds[2] = {{stop_, POLLIN, 0}, {signalFd_, POLLIN, 0}};
    for (;;) {
        if (wait(fds, 2, -1) < 0 || fds[0].revents != 0)
            return;
        signalfd_siginfo info;
        bool any = false;
        while (::read(signalFd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
            any = true;
        if (any)
            break;
    }

    // The calls that keep the event loop from running are asked to stop, on a thread of
    // their own: asking may itself wait on a connection that no longer answers.
    std::vector<std::function<void()>> cancels = BlockingCall::SessionEnded();
    if (!cancels.empty()) {
        std::thread([cancels = std::move(cancels)] {
            for (const std::function<void()>& cancel : cancels)
                cancel();
        }).detach();
    }
    QMetaObject::invokeMethod(this, [] { Halt(); }, Qt::QueuedConnection);
    if (wait(fds, 1, int(kSessionEndGrace.count())) == 0)
        BlockingCall::EndProcess();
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
    // The release closes the connection: its calls run on after the session's end.
    BlockingCall::ProgramEnds();
    if (std::function<void()> release = std::exchange(programEnd(), {})) {
        try {
            release();
        } catch (...) {
            // Nothing can be reported any more: the program ends all the same.
        }
    }
    BlockingCall::EndProcess();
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
