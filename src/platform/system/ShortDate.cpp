#include "platform/system/ShortDate.h"

#include "platform/system/Exception.h"

#include <QLocale>

QLocale RegionalLocale()
{
    // Dates follow the time category of the environment, as the system locale does.
    QString name;
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            break;
    }
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX")
        || name.startsWith(QLatin1String("C.")))
        return QLocale(QLocale::Spanish, QLocale::Colombia);
    return QLocale::system();
}

QLocale ShortDateLocale()
{
    const QLocale regional = RegionalLocale();
    return regional.zeroDigit() == QLatin1String("0") ? regional : QLocale::c();
}

namespace {

// The pattern with every run of exactly `from` letters `letter` made `to` letters long
// (the runs of other lengths as they are).
QString resizedRuns(const QString& pattern, QChar letter, qsizetype from, qsizetype to)
{
    QString resized;
    for (qsizetype i = 0; i < pattern.size();) {
        qsizetype end = i;
        while (end < pattern.size() && pattern.at(end) == letter)
            ++end;
        if (end == i) {
            resized += pattern.at(i++);
            continue;
        }
        resized += QString(end - i == from ? to : end - i, letter);
        i = end;
    }
    return resized;
}

// The short date pattern with day and month accepting one or two digits.
QString readPattern()
{
    return resizedRuns(resizedRuns(ShortDatePattern(), u'd', 2, 1), u'M', 2, 1);
}

} // namespace

// The regional short date pattern with "yy" widened to "yyyy" and the direction marks
// (left-to-right, right-to-left and Arabic letter marks: format characters) left out.
QString ShortDatePattern()
{
    QString pattern;
    for (const QChar c : RegionalLocale().dateFormat(QLocale::ShortFormat))
        if (c.category() != QChar::Other_Format)
            pattern += c;
    return resizedRuns(pattern, u'y', 2, 4);
}

QString DateToStr(const QDate& date)
{
    if (!date.isValid())
        return QString();
    return ShortDateLocale().toString(date, ShortDatePattern());
}

QDate StrToDate(const QString& text)
{
    const QDate date = ShortDateLocale().toDate(text.trimmed(), readPattern());
    // Qt reads a four-digit year with a minus sign before it, and its dates go far beyond
    // what a database date holds: only the years 1 to 9999 are dates here.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        throw Exception(QStringLiteral("'%1' is not a valid date").arg(text));
    return date;
}

QList<std::pair<int, int>> ShortDateParts(const QString& text)
{
    // Short date patterns are numeric: whatever is not a digit separates two parts.
    QList<std::pair<int, int>> parts;
    for (int start = 0; start < text.size();) {
        if (!text.at(start).isDigit()) {
            ++start;
            continue;
        }
        int end = start;
        while (end < text.size() && text.at(end).isDigit())
            ++end;
        parts.append({start, end});
        start = end;
    }
    return parts;
}

QString QuotedStr(const QString& text)
{
    QString inner = text;
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}
