#pragma once

#include <QMetaType>
#include <QtGlobal>
#include <cmath>

// A fixed-point number with four decimals: a signed 64-bit count of ten-thousandths.
class Currency {
public:
    constexpr Currency() = default;
    // The value rounded to the nearest ten-thousandth (halves away from zero), so that
    // Currency(0.8) is exactly 8000 ten-thousandths.
    Currency(double value) : units_(std::llround(value * 10000.0)) {}

    static constexpr Currency FromUnits(qint64 units) { return Currency(units, 0); }

    constexpr qint64 Units() const { return units_; }
    double ToDouble() const { return static_cast<double>(units_) / 10000.0; }

    friend constexpr bool operator==(Currency a, Currency b) { return a.units_ == b.units_; }
    friend constexpr bool operator!=(Currency a, Currency b) { return a.units_ != b.units_; }
    friend constexpr bool operator<(Currency a, Currency b) { return a.units_ < b.units_; }

private:
    constexpr Currency(qint64 units, int) : units_(units) {}
    qint64 units_ = 0;
};

Q_DECLARE_METATYPE(Currency)
