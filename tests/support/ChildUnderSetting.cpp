/*
 * Runs this test executable again as a child process, with a chosen locale and extra variables,
 * and collects how it ended and what it printed.
 */
#include "support/ChildUnderSetting.h"

#include <QCoreApplication>
#include <QProcess>

ChildRun RunUnderSetting(const QString& setting, const QProcessEnvironment& variables)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL would override LANG and LC_TIME, so it has to go for the setting to take effect.
    env.remove(QStringLiteral("LC_ALL"));
    env.insert(QStringLiteral("LANG"), setting);
    env.insert(QStringLiteral("LC_TIME"), setting);
    // The caller's variables are inserted last, so they win over both the system values and the
    // locale values.
    for (const QString& name : variables.keys())
        env.insert(name, variables.value(name));
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    ChildRun run;
    const bool ended = child.waitForFinished(60000);
    // A child that is still running after the timeout is killed and reaped, and its run counts as
    // failed.
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    run.succeeded = ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    run.standardOutput = QString::fromUtf8(child.readAllStandardOutput());
    run.standardError = QString::fromUtf8(child.readAllStandardError());
    return run;
}
