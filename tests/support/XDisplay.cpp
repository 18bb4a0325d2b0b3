/*
 * Starts a private Xvfb server in a forked child, learns its display number through a pipe, and
 * kills and reaps it on Stop or destruction. The constructor must run before any Qt application
 * object exists. Xdotool runs the xdotool program against a given display with a timeout,
 * WaitForXWindow uses it to find a window by exact title, and XWindowText reads a window property
 * through the application's own xcb connection.
 */
#include "support/XDisplay.h"

#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

XDisplay::XDisplay()
{
    // No Qt here: the application object does not exist yet.
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        error_ = QStringLiteral("cannot make a pipe for Xvfb");
        return;
    }
    // The server writes the display number it took to this descriptor.
    const std::string fd = std::to_string(pipeFds[1]);
    // The child only rearranges descriptors and execs; if exec fails, _exit(127) ends it without
    // running the parent's atexit handlers.
    pid_ = fork();
    if (pid_ == 0) {
        // The server ends with the test program, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(pipeFds[0]);
        // The server's standard streams go to /dev/null so its output does not mix into the test
        // output.
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        // With -displayfd, Xvfb picks a free display number and writes it, ending in a newline, to
        // the descriptor whose number is passed as text.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent closes its write end first, so a read returns end-of-file once the child exits
    // without writing.
    close(pipeFds[1]);
    if (pid_ < 0) {
        close(pipeFds[0]);
        error_ = QStringLiteral("cannot start Xvfb");
        return;
    }
    std::string number;
    pollfd wait{pipeFds[0], POLLIN, 0};
    // Reads until a newline arrives, waiting up to 15 s per poll; a timeout, an error or
    // end-of-file stops the loop, so a failed exec leaves no newline.
    while (number.find('\n') == std::string::npos && poll(&wait, 1, 15000) > 0) {
        char buffer[16];
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        number.append(buffer, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    if (number.find('\n') == std::string::npos) {
        error_ = QStringLiteral("Xvfb did not start (Debian package xvfb)");
        return;
    }
    // For example, "5\n" is trimmed and prefixed to give ":5".
    name_ = u':' + QString::fromStdString(number).trimmed();
}

XDisplay::~XDisplay()
{
    Stop();
}

void XDisplay::Stop()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // waitpid is retried only when a signal interrupts it, so the killed child is always
        // reaped.
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    // With pid_ at -1, a later Stop, including the destructor's, does nothing.
    pid_ = -1;
}

QString Xdotool(const QString& display, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return QString();
    }
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    // Output that trims to nothing can be null; turning it into an empty, non-null text keeps null
    // meaning failure only.
    return out.isNull() ? QStringLiteral("") : out;
}

QString WaitForXWindow(const QString& display, const QString& title, int timeoutMs)
{
    // Escaping and anchoring make the title match whole and literally, not as a pattern or
    // substring.
    const QString pattern = u'^' + QRegularExpression::escape(title) + u'$';
    // --sync makes xdotool wait until a match exists; only the first window id of its output is
    // returned.
    return Xdotool(display,
                   {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--name"), pattern},
                   timeoutMs)
        .section(u'\n', 0, 0);
}

QString XWindowText(unsigned long window, const char* property)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // There is no such interface when the application is not on the xcb platform.
    if (!x11)
        return QString();
    xcb_connection_t* connection = x11->connection();
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(strlen(property)), property), nullptr);
    if (!atom)
        return QString();
    // Reads at most 4096 32-bit units of the property, of any type.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, xcb_window_t(window), atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
        nullptr);
    free(atom);
    QString text;
    // A type of NONE means the window lacks the property, so the text stays null.
    if (reply && reply->type != XCB_ATOM_NONE)
        text = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                 xcb_get_property_value_length(reply));
    free(reply);
    return text;
}
