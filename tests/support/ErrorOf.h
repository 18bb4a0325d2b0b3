#pragma once

#include "platform/system/EAbort.h"
#include "platform/system/Exception.h"

#include <QString>

// The text of the error that call raises: "EAbort" for the silent abort, the message of
// any other Exception, an empty text when it raises none.
template <typename Call>
QString errorOf(Call call)
{
    try {
        call();
    } catch (const EAbort&) {
        return QStringLiteral("EAbort");
    } catch (const Exception& e) {
        return e.Message;
    }
    return QString();
}
