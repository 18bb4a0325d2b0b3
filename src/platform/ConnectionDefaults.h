#pragma once

#include "platform/TStrings.h"

#include <QString>

// The parameters a company connection starts with, and the settings behind the three of
// them that belong to the installation: the default database, user name and password.
// Those are read from the INI file "quelmirapv.ini", section [Orbelon], keys "Database",
// "User_Name" and "Password", in the first non-empty directory of XDG_CONFIG_DIRS (/etc/xdg when
// that is unset or empty). No password is built in: without the setting it is empty.
// A value holding ";", "," or blanks at its ends is written in double quotes (INI rules).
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
