#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <sys/types.h>

// An X display server of the test program's own: Xvfb, 1024 x 768 in 24-bit colour, no
// window manager, on a display number it picks itself. Started before the application
// object, it carries the test program's windows (platform xcb), so that they have what a
// desktop gives them: the X selection of the middle button, window properties, other
// processes (the tool itself, xdotool) sharing the screen. Stopped when the object goes.
class XDisplay {
public:
    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // ":<n>"; empty when the server did not start (Error() says why).
    QString Name() const { return name_; }
    QString Error() const { return error_; }

    // Ends the server before the object goes, as when a session's display goes away.
    void Stop();

private:
    pid_t pid_ = -1;
    QString name_;
    QString error_;
};

// The value of a text property (UTF8_STRING or STRING) of an X window, read through the
// test program's own display connection; a null text when the window has no such property.
QString XWindowText(unsigned long window, const char* property);

// Runs xdotool on display (":<n>"); its output, or a null text when it failed or did not
// end within timeoutMs.
QString Xdotool(const QString& display, const QStringList& arguments, int timeoutMs = 10000);

// The first visible window of display whose title is exactly `title`, waiting up to
// timeoutMs for it; an empty text when none came.
QString WaitForXWindow(const QString& display, const QString& title, int timeoutMs = 15000);

// A Qt Test main for tests that need an X display: starts one (XDisplay), makes it the
// test program's display, then runs the tests with the tool's own TApplication.
#define QUELMIRA_X11_TEST_MAIN(TestObject)                                                                             \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        XDisplay display;                                                                                              \
        if (display.Name().isEmpty()) {                                                                                \
            std::fprintf(stderr, "%s\n", qPrintable(display.Error()));                                                 \
            return 1;                                                                                                  \
        }                                                                                                              \
        qputenv("DISPLAY", display.Name().toLatin1());                                                                 \
        qputenv("QT_QPA_PLATFORM", "xcb");                                                                             \
        TApplication app(argc, argv);                                                                                  \
        TApplication::SetTitle(QStringLiteral("Ravelda Prefijo"));                                                     \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
