/*
 * Gives the calling thread a copy of the process locale with C.UTF-8 character types; the
 * destructor restores the thread's earlier locale and frees the copy.
 */
#include "platform/data/firebird/FbUtf8Locale.h"

FbUtf8Locale::FbUtf8Locale()
{
    const locale_t process = duplocale(LC_GLOBAL_LOCALE);
    if (process == locale_t(0))
        return;
    utf8_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", process);
    if (utf8_ == locale_t(0)) {
        freelocale(process);  // newlocale frees its base only when it succeeds
        return;
    }
    previous_ = uselocale(utf8_);
}

FbUtf8Locale::~FbUtf8Locale()
{
    // utf8_ stays null when either step failed, and then the thread's locale was never changed.
    if (utf8_ == locale_t(0))
        return;
    uselocale(previous_);
    freelocale(utf8_);
}
