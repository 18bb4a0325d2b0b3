#pragma once

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <utility>

// Short date texts: the system locale's short date pattern with a two-digit year widened
// to four digits (d/M/yy gives 5/3/2023), written with ASCII digits and without the marks
// of writing direction that some locales put between the parts. Everything that writes or
// reads a date as text (command texts, filters, the error log, cells, the date pickers)
// goes through these.

// The regional setting dates are written in: the system locale, or Spanish (Colombia),
// the tool's own language, when the system has none (the C/POSIX locale, whose short
// date names the month in English words).
QLocale RegionalLocale();

// The locale that writes and reads short dates: the regional setting, or the C locale where
// the region writes digits of its own (Arabic-Indic, Bengali, ...). Short date patterns
// are numeric, so the two write the same text but for the digits.
QLocale ShortDateLocale();
// The regional short date pattern with a two-digit year widened to four digits, and
// without direction marks.
QString ShortDatePattern();
// The short date text of date; empty for an invalid date.
QString DateToStr(const QDate& date);
// The date a short date text names; day and month may have one or two digits, the year
// is 1 to 9999 without a sign. Blanks around the text are ignored. Throws Exception
// "'%s' is not a valid date".
QDate StrToDate(const QString& text);
// The parts (day, month, year) of a text written in a short date pattern, in the order of
// the text: its runs of digits, each as its first position and one past its last.
QList<std::pair<int, int>> ShortDateParts(const QString& text);
// The text in single quotes, every single quote inside it doubled: O'B gives 'O''B'.
QString QuotedStr(const QString& text);
