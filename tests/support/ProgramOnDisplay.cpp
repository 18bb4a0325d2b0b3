#include "support/ProgramOnDisplay.h"

#include "platform/TextEncoding.h"
#include "support/TestDatabase.h"
#include "support/TestDisplay.h"
#include "support/TestInstallation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ProgramOnDisplay::ProgramOnDisplay(const TestDisplay& display) : display_(display) {}

ProgramOnDisplay::~ProgramOnDisplay()
{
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
    env.insert(QStringLiteral("DISPLAY"), display_.Name());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("es_CO.UTF-8"));
    process_.setProcessEnvironment(env);
    process_.start(QStringLiteral(QUELMIRA_BINARY_DIR "/src/quelmirapv"), QStringList());
    if (!process_.waitForStarted(10000))
        return false;
    window_ = display_.WaitForWindow(QStringLiteral("Corvanda"));
    return !window_.isEmpty()
        && !display_.Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window_}).isNull();
}

QString ProgramOnDisplay::Output()
{
    return QString::fromLocal8Bit(process_.readAllStandardError() + process_.readAllStandardOutput());
}

bool ProgramOnDisplay::Key(const QString& name)
{
    return !display_.Xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30"), name}).isNull();
}

bool ProgramOnDisplay::Type(const QString& text)
{
    return !display_.Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text}).isNull();
}

bool ProgramOnDisplay::Click(const QPoint& at, int clicks)
{
    return !display_
                .Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window_, QString::number(at.x()),
                          QString::number(at.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
                          QString::number(clicks), QStringLiteral("--delay"), QStringLiteral("120"),
                          QStringLiteral("1")})
                .isNull();
}

bool ProgramOnDisplay::LogIn(const QString& prefix)
{
    // The focus starts in the server box, on its first entry.
    return Key(QStringLiteral("Return")) && Type(TestDatabase::User()) && Key(QStringLiteral("Return"))
        && Type(TestDatabase::Password()) && Key(QStringLiteral("Return")) && Type(QStringLiteral("001"))
        && Key(QStringLiteral("Return"))     // leaves the company field: connects
        && Key(QStringLiteral("Return"))     // start date -> end date
        && Key(QStringLiteral("Return"))     // end date -> prefix
        && Type(prefix);
}

bool ProgramOnDisplay::WaitForEnd(int timeoutMs)
{
    if (process_.waitForFinished(timeoutMs) || process_.state() == QProcess::NotRunning)
        return true;
    process_.kill();
    process_.waitForFinished();
    return false;
}
