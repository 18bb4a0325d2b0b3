#pragma once

#include "platform/TMessageDisplay.h"

#include <QList>
#include <QStringList>

// While it lives, the message displays show nothing and sound nothing: every request is
// recorded here instead, in order.
class RecordedMessages {
public:
    RecordedMessages();
    ~RecordedMessages();
    RecordedMessages(const RecordedMessages&) = delete;
    RecordedMessages& operator=(const RecordedMessages&) = delete;

    QList<TMessageDisplay::Request> requests;

    // Texts of the requests of one kind, in order.
    QStringList Texts(TMessageDisplay::Kind kind) const;
};
