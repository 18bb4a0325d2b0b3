#include "platform/system/Decimal.h"

#include <limits>

namespace {

using Wide = __int128;

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// Above every count that fits: a count that passes it is refused without going further, so
// that no intermediate value can leave the 128-bit range.
constexpr Wide kBeyond = Wide(kMax) + 1;

Wide widePower10(int digits)
{
    Wide p = 1;
    while (digits-- > 0)
        p *= 10;
    return p;
}

bool store(Wide value, qint64& out)
{
    if (value > kMax || value < kMin)
        return false;
    out = static_cast<qint64>(value);
    return true;
}

} // namespace

qint64 Decimal::Power10(int digits)
{
    return static_cast<qint64>(widePower10(qBound(0, digits, 18)));
}

bool Decimal::Parse(const QString& input, QChar point, int scale, qint64& units, bool& exact)
{
    exact = true;
    if (scale < 0)
        return false;
    const QString text = input.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');

    // The magnitude at the target scale, as far as it is read; the first digit past the
    // scale decides the rounding, the others only whether the value is exact.
    Wide magnitude = 0;
    bool tooLarge = false;
    bool anyDigit = false;
    bool inFraction = false;
    int decimals = 0;
    int roundingDigit = -1;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            const int digit = c.unicode() - '0';
            anyDigit = true;
            if (inFraction && decimals >= scale) {
                if (roundingDigit < 0)
                    roundingDigit = digit;
                if (digit != 0)
                    exact = false;
                continue;
            }
            if (inFraction)
                ++decimals;
            if (!tooLarge) {
                magnitude = magnitude * 10 + digit;
                tooLarge = magnitude > kBeyond;
            }
        } else if (!inFraction && (c == point || c == QLatin1Char('.'))) {
            inFraction = true;
        } else {
            return false;
        }
    }
    if (!anyDigit || tooLarge)
        return false;
    for (; decimals < scale; ++decimals) {
        magnitude *= 10;
        if (magnitude > kBeyond)
            return false;
    }
    if (roundingDigit >= 5)
        magnitude += 1;
    return store(negative ? -magnitude : magnitude, units);
}

bool Decimal::Rescale(qint64 units, int from, int to, qint64& out, bool& exact)
{
    exact = true;
    if (units == 0) {
        out = 0;
        return true;
    }
    if (to >= from) {
        // Any non-zero count times 10^19 or more leaves the 64-bit range.
        if (to - from > 18)
            return false;
        return store(Wide(units) * widePower10(to - from), out);
    }
    // A count stays below 10^19, less than half of 10^20: more than 20 digits down it is 0.
    const int digits = from - to;
    if (digits > 20) {
        exact = false;
        out = 0;
        return true;
    }
    const Wide divisor = widePower10(digits);
    Wide quotient = Wide(units) / divisor;
    const Wide rest = Wide(units) % divisor;
    if (rest != 0) {
        exact = false;
        if ((rest < 0 ? -rest : rest) * 2 >= divisor)
            quotient += units < 0 ? -1 : 1;
    }
    return store(quotient, out);
}
