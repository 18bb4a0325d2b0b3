/*
 * Drives the real program binary as a separate process on an X display. Start writes the
 * installation's server list and connection settings, launches the binary with that display and
 * the es_CO.UTF-8 locale, and focuses the window titled Corvanda. Key, Type and Click each run one
 * xdotool command, and each fails when that command gives a null result. TypeOrigin and LogIn
 * chain those calls in the order the form's fields accept Enter. WaitForEnd and EndedCleanly come
 * after input that should close the program, and ProgramAttachments counts its connections on the
 * server.
 */
#include "support/ProgramOnDisplay.h"

#include "platform/system/TextEncoding.h"
#include "support/TestDatabase.h"
#include "support/TestInstallation.h"
#include "support/XDisplay.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

ProgramOnDisplay::ProgramOnDisplay(const QString& display) : display_(display) {}

ProgramOnDisplay::~ProgramOnDisplay()
{
    // Only a running process is killed and waited for, so the QProcess is never destroyed with a
    // live child.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished();
    }
}

bool ProgramOnDisplay::Start(TestInstallation& installation, const QString& serverEntry)
{
    // The registry file names the installation directory, so no key-missing message stands
    // in the way.
    installation.WriteFile(QStringLiteral("SERVIDORES.cfg"),
                           TextEncoding::toWindows1252(serverEntry + QStringLiteral("\r\nX\r\n")));
    QFile settings(QFileInfo(installation.RegistryPath()).dir().filePath(QStringLiteral("quelmirapv.ini")));
    if (!settings.open(QIODevice::WriteOnly))
        return false;
    settings.write("[Orbelon]\nDatabase=/datos/ninguna/orbelon.fdb\nUser_Name=sysdba\nPassword=\n");
    settings.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();  // XDG_CONFIG_DIRS included
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // LC_ALL overrides every other locale variable inherited from the machine, so the child's
    // formats stay the same wherever the test runs.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("es_CO.UTF-8"));
    process_.setProcessEnvironment(env);
    process_.start(QStringLiteral(QUELMIRA_BINARY_DIR "/src/quelmirapv"), QStringList());
    if (!process_.waitForStarted(10000))
        return false;
    // An empty id means the window never appeared. "windowfocus --sync" waits until the focus is
    // actually set, so the first key cannot arrive before it.
    window_ = WaitForXWindow(display_, QStringLiteral("Corvanda"));
    return !window_.isEmpty()
        && !Xdotool(display_, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window_}).isNull();
}

QString ProgramOnDisplay::Output()
{
    // Reading drains both channels, so each call returns only what arrived since the previous
    // call.
    return QString::fromLocal8Bit(process_.readAllStandardError() + process_.readAllStandardOutput());
}

bool ProgramOnDisplay::Key(const QString& name)
{
    return !Xdotool(display_, {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30"), name}).isNull();
}

bool ProgramOnDisplay::Type(const QString& text)
{
    return !Xdotool(display_, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text}).isNull();
}

bool ProgramOnDisplay::Click(const QPoint& at, int clicks)
{
    // The point is relative to the window's client area. Button 1 is clicked `clicks` times, 120
    // ms apart.
    return !Xdotool(display_, {QStringLiteral("mousemove"), QStringLiteral("--window"), window_,
                               QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                               QStringLiteral("--repeat"), QString::number(clicks), QStringLiteral("--delay"),
                               QStringLiteral("120"), QStringLiteral("1")})
                .isNull();
}

bool ProgramOnDisplay::TypeOrigin()
{
    // The focus starts in the server box, on its first entry.
    return Key(QStringLiteral("Return")) && Type(TestDatabase::User()) && Key(QStringLiteral("Return"))
        && Type(TestDatabase::Password()) && Key(QStringLiteral("Return")) && Type(QStringLiteral("001"));
}

bool ProgramOnDisplay::LogIn(const QString& prefix)
{
    return TypeOrigin()
        && Key(QStringLiteral("Return"))     // leaves the company field: connects
        && Key(QStringLiteral("Return"))     // start date -> end date
        && Key(QStringLiteral("Return"))     // end date -> prefix
        && Type(prefix);
}

bool ProgramOnDisplay::WaitForEnd(int timeoutMs)
{
    // The state check covers a program that had already ended, for which waitForFinished returns
    // false.
    if (process_.waitForFinished(timeoutMs) || process_.state() == QProcess::NotRunning)
        return true;
    std::fputs(qPrintable(QStringLiteral("the program did not end\n") + Output()), stderr);
    process_.kill();
    process_.waitForFinished();
    return false;
}

bool ProgramOnDisplay::EndedCleanly(QString& how)
{
    if (process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0)
        return true;
    std::fputs(qPrintable(Output()), stderr);
    // The exit code only has meaning after a normal exit, so a crash is reported without one.
    how = process_.exitStatus() == QProcess::NormalExit
        ? QStringLiteral("the program ended with exit code %1, its output on stderr").arg(process_.exitCode())
        : QStringLiteral("the program crashed, its output on stderr");
    return false;
}

int ProgramAttachments(const TestDatabase& db)
{
    // CURRENT_CONNECTION leaves out the test's own query. "containing" matches the name anywhere
    // in the process path, so every quelmirapv process is counted.
    return db.Scalar(QStringLiteral("select count(*) from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> "
                                    "CURRENT_CONNECTION and MON$REMOTE_PROCESS containing 'quelmirapv'"))
        .toInt();
}
