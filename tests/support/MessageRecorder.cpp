/*
 * Installs two callbacks in TMessageDisplay for this object's lifetime: one appends each request,
 * the other answers with confirmAnswer as it stands at that moment. The destructor removes both.
 */
#include "support/MessageRecorder.h"

MessageRecorder::MessageRecorder()
{
    TMessageDisplay::SetRecorder([this](const TMessageDisplay::Request& request) { requests.append(request); },
                                 [this](const TMessageDisplay::Request&) { return confirmAnswer; });
}

MessageRecorder::~MessageRecorder()
{
    TMessageDisplay::SetRecorder({});
}

QStringList MessageRecorder::texts(TMessageDisplay::Kind kind) const
{
    QStringList result;
    for (const TMessageDisplay::Request& r : requests)
        if (r.kind == kind)
            result.append(r.text);
    return result;
}
