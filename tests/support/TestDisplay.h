#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// An X display of the test's own: an Xvfb server (no window manager) on a display number it
// picks itself, and xdotool to send it keys and clicks through the X server's test
// extension, exactly as a keyboard and a mouse would. Stopped when the object goes.
class TestDisplay {
public:
    TestDisplay();
    ~TestDisplay();
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;

    // False, with ErrorText(), when Xvfb or xdotool is missing or the server did not start.
    bool IsValid() const { return !name_.isEmpty(); }
    QString ErrorText() const { return error_; }
    // ":<n>", as DISPLAY takes it.
    QString Name() const { return name_; }

    // Runs xdotool on the display; its output, or a null text when it failed or did not
    // end within timeoutMs.
    QString Xdotool(const QStringList& arguments, int timeoutMs = 10000) const;
    // The first visible window whose title is exactly `title`, waiting up to timeoutMs for
    // it; an empty text when none came.
    QString WaitForWindow(const QString& title, int timeoutMs = 15000) const;

    // Ends the display server, as when the session's display goes away.
    void Stop();

private:
    QProcess server_;
    QString xdotool_;
    QString name_;
    QString error_;
};
