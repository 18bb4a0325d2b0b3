#pragma once

#include "platform/ui/TMessageDisplay.h"

#include <QList>

// While it lives, every message box, error display, error dialog, confirmation and beep is
// recorded here instead of being shown or sounded; confirmations get confirmAnswer.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    QList<TMessageDisplay::Request> requests;
    // The answer to every confirmation: true for OK, false for Cancel.
    bool confirmAnswer = true;
    // The texts of the recorded requests of one kind, in order.
    QStringList texts(TMessageDisplay::Kind kind) const;
};
