#pragma once

#include <QString>

// The system-wide configuration directory: the first non-empty entry of XDG_CONFIG_DIRS,
// /etc/xdg when there is none. The registry file and the connection defaults live there.
QString SystemConfigDir();
