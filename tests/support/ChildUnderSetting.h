#pragma once

#include <QProcessEnvironment>
#include <QString>

// The regional setting is read once per process, so a test of another setting runs this
// same test program again as a child process. RunUnderSetting starts it with every locale
// category set to setting (LC_ALL removed, LANG and LC_TIME set; "C" for none) and the
// given variables added to its environment, and waits for it to end (a minute at most).
struct ChildRun {
    bool succeeded = false;  // ended by itself with exit code 0
    QString standardOutput;
    QString standardError;
};
ChildRun RunUnderSetting(const QString& setting, const QProcessEnvironment& variables);
