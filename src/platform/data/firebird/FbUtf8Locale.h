#pragma once

#include <locale.h>

// While it lives, the calling thread's character type (LC_CTYPE) is UTF-8 ("C.UTF-8"), the
// other categories of the process's locale staying as they are. The Firebird client turns
// a database's file name from UTF-8 into the character set of the locale it runs under, and
// back, with the character set it finds the first time it converts a name: under "C" a name
// with any letter outside ASCII is refused as an invalid connection string, and under a
// one-byte locale a letter it lacks is. Calls that hand the client a file name run inside
// one. Nothing changes on a system without C.UTF-8.
class FbUtf8Locale {
public:
    FbUtf8Locale();
    ~FbUtf8Locale();
    FbUtf8Locale(const FbUtf8Locale&) = delete;
    FbUtf8Locale& operator=(const FbUtf8Locale&) = delete;

private:
    locale_t utf8_ = locale_t(0);
    locale_t previous_ = locale_t(0);
};
