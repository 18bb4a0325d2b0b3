/*
 * Name=value lookup over the list's lines; Values and SetValue both find their line through
 * IndexOfName, so all three agree on the first match and on case.
 */
#include "platform/system/TStrings.h"

int TStrings::IndexOfName(const QString& name) const
{
    for (int i = 0; i < size(); ++i) {
        const QString& line = at(i);
        const int eq = line.indexOf(QLatin1Char('='));
        // A line without "=" has no name and never matches; a line "=x" has the empty name.
        if (eq >= 0 && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TStrings::Values(const QString& name) const
{
    const int i = IndexOfName(name);
    if (i < 0)
        return QString();
    const QString& line = at(i);
    return line.mid(line.indexOf(QLatin1Char('=')) + 1);
}

void TStrings::SetValue(const QString& name, const QString& value)
{
    const int i = IndexOfName(name);
    if (value.isEmpty()) {
        if (i >= 0)
            removeAt(i);
        return;
    }
    const QString line = name + QLatin1Char('=') + value;
    if (i >= 0)
        replace(i, line);
    else
        append(line);
}
