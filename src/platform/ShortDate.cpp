/*
 * Converts dates to and from text in the system locale's short date pattern, always with a
 * four-digit year, and wraps text in single quotes. Writing and reading share one pattern; reading
 * relaxes day and month to accept one or two digits.
 */
#include "platform/ShortDate.h"

#include "platform/Exception.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

// The locale's short date pattern with "yy" widened to "yyyy".
QString writePattern()
{
    // The lookarounds match only a lone "yy". So "dd/MM/yy" becomes "dd/MM/yyyy", while
    // "dd/MM/yyyy" is left as it is.
    static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    QString pattern = QLocale::system().dateFormat(QLocale::ShortFormat);
    pattern.replace(twoDigitYear, QStringLiteral("yyyy"));
    return pattern;
}

// The same pattern with day and month accepting one or two digits.
QString readPattern()
{
    // With "d" and "M" in the pattern, a day or month written as "5" or "05" both read.
    static const QRegularExpression twoDigitDay(QStringLiteral("(?<!d)dd(?!d)"));
    static const QRegularExpression twoDigitMonth(QStringLiteral("(?<!M)MM(?!M)"));
    QString pattern = writePattern();
    pattern.replace(twoDigitDay, QStringLiteral("d"));
    pattern.replace(twoDigitMonth, QStringLiteral("M"));
    return pattern;
}

} // namespace

QString DateToStr(const QDate& date)
{
    if (!date.isValid())
        return QString();
    return QLocale::system().toString(date, writePattern());
}

QDate StrToDate(const QString& text)
{
    // Blanks around the text are dropped. Text that does not fit the pattern, or names no real
    // day, raises Exception quoting the text as given.
    const QDate date = QLocale::system().toDate(text.trimmed(), readPattern());
    if (!date.isValid())
        throw Exception(QStringLiteral("'%1' is not a valid date").arg(text));
    return date;
}

QString QuotedStr(const QString& text)
{
    QString inner = text;
    // Each single quote is doubled, so it's becomes 'it''s'.
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}
