/*
 * Picks one configuration directory from an environment variable, with a fixed fallback.
 */
#include "platform/system/SystemConfigDir.h"

QString SystemConfigDir()
{
    const QString dir = qEnvironmentVariable("XDG_CONFIG_DIRS").section(u':', 0, 0, QString::SectionSkipEmpty);
    return dir.isEmpty() ? QStringLiteral("/etc/xdg") : dir;
}
