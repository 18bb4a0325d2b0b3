#pragma once

#include <QString>
#include <exception>
#include <functional>

// The program's message displays. Every message the system shows goes through here, so
// that tests can install a recorder and see what was asked for without a modal loop.
class TMessageDisplay {
public:
    enum class Kind {
        Message,       // plain message box: application title, no icon, OK
        ErrorDisplay,  // default error display: application title, error icon, OK
        ErrorDialog,   // database error dialog: caption "Error", error icon, OK
        Beep           // the system's default sound
    };
    struct Request {
        Kind kind;
        QString caption;
        QString text;
    };
    using Recorder = std::function<void(const Request&)>;

    // Plain message box with the application title; returns when it is closed.
    static void ShowMessage(const QString& text);
    // Default error display for an exception that escaped a handler. EAbort (and anything
    // derived from it) shows nothing; other texts get a "." when their last character sorts
    // after ".". Never throws.
    static void ShowException(const std::exception& error) noexcept;
    // Same, for an exception in flight (used where Qt dispatches events).
    static void ShowCurrentException() noexcept;
    // The text the default error display shows for a message.
    static QString ErrorDisplayText(const QString& message);
    // The database error dialog: caption "Error", error icon, one OK button.
    static void ShowErrorDialog(const QString& text);
    static void MessageBeep();

    // Test seam: while a recorder is installed nothing is shown or sounded; every request
    // is handed to it instead. Pass an empty function to remove it.
    static void SetRecorder(Recorder recorder);

private:
    static void show(Kind kind, const QString& caption, const QString& text);
};
