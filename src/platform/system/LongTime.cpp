#include "platform/system/LongTime.h"

#include "platform/system/ShortDate.h"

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

// The text with every decimal digit of any script written as its ASCII digit, and the
// direction marks (format characters) left out.
QString asciiDigits(const QString& text)
{
    QString ascii;
    for (const char32_t c : text.toUcs4()) {
        if (QChar::category(c) == QChar::Number_DecimalDigit)
            ascii += QChar(u'0' + QChar::digitValue(c));
        else if (QChar::category(c) != QChar::Other_Format)
            ascii += QString::fromUcs4(&c, 1);
    }
    return ascii;
}

} // namespace

QString TimeToStr(const QTime& time)
{
    if (!time.isValid())
        return QString();
    return asciiDigits(RegionalLocale().toString(time, longTimePattern()));
}
