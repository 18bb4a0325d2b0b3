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
        Beep,          // the system's default sound
        Confirmation   // confirmation box: caption "Confirm", question icon, OK and Cancel
    };
    struct Request {
        Kind kind;
        QString caption;
        QString text;
    };
    using Recorder = std::function<void(const Request&)>;
    // What a recorder answers to a confirmation: true for OK, false for Cancel.
    using Answerer = std::function<bool(const Request&)>;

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
    // The confirmation box: caption "Confirm", question icon, the text, and "OK" (the
    // default) and "Cancel" (also Esc or the close box). True when it was closed with OK.
    static bool Confirm(const QString& text);

    // Test seam: while a recorder is installed nothing is shown or sounded; every request
    // is handed to it instead, and a confirmation is answered by answerer (OK when it is
    // empty). Pass an empty recorder to remove both.
    static void SetRecorder(Recorder recorder, Answerer answerer = {});

private:
    // Shows (or records) a request; true when it was accepted: closed with OK, or answered
    // OK by the recorder. Only a confirmation can be refused.
    static bool show(Kind kind, const QString& caption, const QString& text);
};
