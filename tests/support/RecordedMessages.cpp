/*
 * While it lives, a recorder installed on TMessageDisplay appends each request to requests, and
 * the destructor removes it; Texts filters them by kind.
 */
#include "support/RecordedMessages.h"

RecordedMessages::RecordedMessages()
{
    TMessageDisplay::SetRecorder([this](const TMessageDisplay::Request& r) { requests.append(r); });
}

RecordedMessages::~RecordedMessages()
{
    TMessageDisplay::SetRecorder({});
}

QStringList RecordedMessages::Texts(TMessageDisplay::Kind kind) const
{
    QStringList texts;
    for (const auto& r : requests)
        if (r.kind == kind)
            texts.append(r.text);
    return texts;
}
