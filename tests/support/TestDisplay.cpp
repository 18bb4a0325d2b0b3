/*
 * Starts an Xvfb server of the test's own and runs xdotool against it. The constructor finds both
 * programs and starts the server with -displayfd 1, so that it prints the chosen display number,
 * then reads standard output until a whole line has come; name_ becomes ":" followed by that
 * number, and a non-empty name_ is what IsValid checks. Xdotool runs one child process per call
 * with DISPLAY set to name_, and WaitForWindow is built on it.
 */
#include "support/TestDisplay.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QStandardPaths>

TestDisplay::TestDisplay()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    xdotool_ = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xvfb.isEmpty() || xdotool_.isEmpty()) {
        error_ = QStringLiteral("Xvfb and xdotool are needed (Debian packages xvfb, xdotool)");
        return;
    }
    // The server picks a free display itself and writes its number to standard output.
    server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server_.waitForStarted(10000)) {
        error_ = server_.errorString();
        return;
    }
    QByteArray number;
    QDeadlineTimer deadline(15000);
    // Reads in slices of up to 200 ms for at most 15 s, stopping early if the server exits, until
    // the newline ending the number has come.
    while (!number.contains('\n') && !deadline.hasExpired() && server_.state() == QProcess::Running) {
        server_.waitForReadyRead(200);
        number += server_.readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        error_ = QString::fromLocal8Bit(server_.readAllStandardError());
        return;
    }
    // Example: output "42\n" trims to "42" and gives the name ":42".
    name_ = u':' + QString::fromLatin1(number.trimmed());
}

TestDisplay::~TestDisplay()
{
    Stop();
}

void TestDisplay::Stop()
{
    // Stop may run twice, once called by a test and again from the destructor; the second call
    // returns here.
    if (server_.state() == QProcess::NotRunning)
        return;
    server_.terminate();
    // terminate asks the server to end; after 5 s without that, kill forces it.
    if (!server_.waitForFinished(5000))
        server_.kill();
    server_.waitForFinished();
}

QString TestDisplay::Xdotool(const QStringList& arguments, int timeoutMs) const
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), name_);
    process.setProcessEnvironment(env);
    process.start(xdotool_, arguments);
    // A timeout, a crash or a non-zero exit all give a null text, and the process is killed so it
    // does not outlive the call.
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return QString();
    }
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    // Success with no output gives "" rather than a null text, so callers can tell it from
    // failure.
    return out.isNull() ? QStringLiteral("") : out;
}

QString TestDisplay::WaitForWindow(const QString& title, int timeoutMs) const
{
    // The title is escaped and anchored, so "Ventas (1)" matches only a window titled exactly
    // that, not one whose title contains it.
    const QString pattern = u'^' + QRegularExpression::escape(title) + u'$';
    // --sync makes xdotool wait until a window matches, within timeoutMs; section keeps the first
    // id when several match.
    return Xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--name"), pattern},
                   timeoutMs)
        .section(u'\n', 0, 0);
}
