#pragma once

#include <QPoint>
#include <QProcess>
#include <QString>

class TestDatabase;
class TestInstallation;

// The program as a user runs it: the real binary on an X display (":<n>", an XDisplay of
// the test's own), over a throw-away ERP installation, typed into and clicked with
// xdotool. Killed when the object goes while it still runs.
class ProgramOnDisplay {
public:
    explicit ProgramOnDisplay(const QString& display);
    ~ProgramOnDisplay();
    ProgramOnDisplay(const ProgramOnDisplay&) = delete;
    ProgramOnDisplay& operator=(const ProgramOnDisplay&) = delete;

    // Starts the program over `installation`, whose server list gets `serverEntry` as its
    // first entry and whose connection defaults name a database that does not exist; waits
    // for the main window and gives it the input focus (no window manager does). False,
    // with Output(), when the window did not come.
    bool Start(TestInstallation& installation, const QString& serverEntry);
    // The main window's id.
    QString Window() const { return window_; }
    QProcess& Process() { return process_; }
    // What the program wrote to its standard error and output so far.
    QString Output();

    bool Key(const QString& name);
    bool Type(const QString& text);
    // Clicks `clicks` times (120 ms apart) at a point of the main window's client area.
    bool Click(const QPoint& at, int clicks = 1);
    // From the server box at start (its first entry chosen): user name, password and
    // company typed with Enter between them; the focus stays in the company field.
    bool TypeOrigin();
    // TypeOrigin, then Enter in the company field connects and sets both dates to today;
    // Enter twice reaches the prefix, where `prefix` is typed.
    bool LogIn(const QString& prefix);

    // Waits up to timeoutMs for the program to end; false (and the program killed) when it
    // did not.
    bool WaitForEnd(int timeoutMs = 20000);
    // After its end: true when it ended normally with exit code 0. Otherwise what it wrote
    // (a sanitizer's report among it) goes whole to stderr, which a failure message would
    // cut short, and `how` says how it ended.
    bool EndedCleanly(QString& how);

private:
    QString display_;
    QProcess process_;
    QString window_;
};

// The attachments the program (every process of it) holds to db, as the server lists them.
// Throws the query's EDatabaseError.
int ProgramAttachments(const TestDatabase& db);
