#include "platform/LongTime.h"

#include "platform/ShortDate.h"

#include <QLocale>

namespace {

// The locale's long time pattern less its time zone fields ("t"), together with the
// brackets and blanks left around them: "HH:mm:ss t" gives "HH:mm:ss", "H:mm:ss (t)" gives
// "H:mm:ss". Quoted literal text is kept as it stands.
QString longTimePattern()
{
    const QString pattern = RegionalLocale().timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        kept += c;
    }
    kept.replace(QStringLiteral("()"), QString());
    return kept.trimmed();
}

} // namespace

QString TimeToStr(const QTime& time)
{
    if (!time.isValid())
        return QString();
    return RegionalLocale().toString(time, longTimePattern());
}
