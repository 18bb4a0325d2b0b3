#pragma once

#include <QChar>
#include <QString>
#include <QtGlobal>

// Exact conversions for fixed-point values held as a signed 64-bit count of 10^-scale
// units (a NUMERIC(15,4) value 12.3456 is 123456 at scale 4). Nothing here overflows: a
// value whose count does not fit in 64 bits is refused, whatever the length of its text.
// Rounding is half away from zero; `exact` tells whether nothing but zeros was dropped.
namespace Decimal {

// Reads a decimal text: blanks around it, an optional sign, digits with at most one
// decimal point (`point`, or "."), at least one digit, any number of them (leading zeros
// and decimals past the scale included). False when the text is not such a number, when
// scale is negative, or when the rounded count does not fit.
bool Parse(const QString& text, QChar point, int scale, qint64& units, bool& exact);

// A count at scale `from` as a count at scale `to`. False when it does not fit.
bool Rescale(qint64 units, int from, int to, qint64& out, bool& exact);

// 10^digits as a count, for 0 <= digits <= 18.
qint64 Power10(int digits);

} // namespace Decimal
