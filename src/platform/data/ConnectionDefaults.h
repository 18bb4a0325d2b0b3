#pragma once

#include "platform/system/TStrings.h"

#include <QString>

// The parameters a company connection starts with, and the settings behind the three of
// them that belong to the installation: the default database, user name and password.
// Those are read from the file "quelmirapv.ini", section [Orbelon], keys "Database",
// "User_Name" and "Password", in the first non-empty directory of XDG_CONFIG_DIRS (/etc/xdg when
// that is unset or empty). No password is built in: without the setting it is empty.
// The file is plain text, UTF-8 or Windows-1252 (a line that is not valid UTF-8), read
// afresh at each call: a line "Key=value"; "[Name]" starts a section; a line that begins
// with ";" or "#" is a comment; section and key names match without regard to case and the
// first line of a key counts. A value is taken as written up to the end of its line, without
// the blanks at its ends: backslashes, quotes, ";", "," and "@" have no meaning of their own,
// except that one pair of double quotes around the whole value is removed (so a value
// holding blanks at its ends, ";" or "," may be written in double quotes). A path that is
// not a regular file (a named pipe, a device) counts as a missing file.
class ConnectionDefaults {
public:
    // Full path of the settings file.
    static QString SettingsFile();

    // The default database name; a path ending in "orbelon.fdb" when not configured.
    static QString Database();
    // The default user name; "sysdba" when not configured.
    static QString UserName();
    // The default password; empty when not configured.
    static QString Password();

    // The thirteen parameter lines of the company connection, in their order, with the
    // three defaults above. A line whose value is empty is written as "Name=".
    static TStrings Params();
};
