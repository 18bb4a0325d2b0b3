/*
 * Converts values between the forms callers give and the form a field holds, and reads and writes
 * them through the field's dataset. Value and SetValue go to the dataset's fieldValue and
 * setFieldValue. Converted turns a given value into the held form per field type, TextOf turns a
 * held value into text, Matches compares a held value with a given one, and the As readers take
 * the held value apart. The helpers at the top turn numbers and text into qint64 counts of
 * 10^-scale units through Decimal, and back into text with the regional decimal point.
 */
#include "platform/data/TField.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TFMTBCDField.h"
#include "platform/system/Decimal.h"
#include "platform/system/ShortDate.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace {

// The regional locale without thousands separators, so float text can be read back by parseFloat.
QLocale numberLocale()
{
    QLocale locale = RegionalLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// A decimal text (Decimal::Parse) with the regional decimal point or ".".
bool parseDecimal(const QString& text, int scale, qint64& out, bool& exact)
{
    return Decimal::Parse(text, RegionalLocale().decimalPoint().at(0), scale, out, exact);
}

// A decimal text (as parseDecimal reads it) as a double.
bool parseFloat(const QString& input, double& out)
{
    // Decimal::Parse at scale 0 only checks the text's form; its exactness is ignored, since the
    // double is then read from the text itself.
    qint64 units = 0;
    bool exact = true;
    if (!parseDecimal(input, 0, units, exact))
        return false;
    QString text = input.trimmed();
    text.replace(RegionalLocale().decimalPoint(), QStringLiteral("."));
    bool ok = false;
    out = text.toDouble(&ok);
    return ok;
}

// Any numeric value (or decimal text) as units at `scale`.
bool toUnits(const QVariant& value, int scale, qint64& out, bool& exact)
{
    exact = true;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return Decimal::Rescale(value.toLongLong(), 0, scale, out, exact);
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Unsigned values above the qint64 maximum are refused rather than wrapped.
        return value.toULongLong() <= quint64(std::numeric_limits<qint64>::max())
            && Decimal::Rescale(qint64(value.toULongLong()), 0, scale, out, exact);
    case QMetaType::Double:
    case QMetaType::Float: {
        // Scales by 10^scale; the 9.2e18 bound stays just under the qint64 maximum, so llround
        // cannot overflow. Example: 1.23456 at scale 4 gives 12345.6, rounded to 12346 with exact
        // false.
        const double x = value.toDouble() * std::pow(10.0, scale);
        if (!std::isfinite(x) || std::fabs(x) >= 9.2e18)
            return false;
        out = std::llround(x);
        // The relative tolerance lets binary noise through as exact, so 0.1 at scale 1 counts as
        // exactly 1 unit.
        exact = std::fabs(x - static_cast<double>(out)) <= 1e-9 * std::max(1.0, std::fabs(x));
        return true;
    }
    case QMetaType::QString:
        return parseDecimal(value.toString(), scale, out, exact);
    default:
        // A Currency holds units at four decimals, so it is rescaled from 4 to the asked scale.
        if (value.typeId() == qMetaTypeId<Currency>())
            return Decimal::Rescale(value.value<Currency>().Units(), 4, scale, out, exact);
        return false;
    }
}

// Writes units as decimal text without trailing zeros: 12345 at scale 4 gives "1.2345", 1200 at
// scale 2 gives "12", and -5 at scale 2 gives "-0.05".
QString decimalText(qint64 units, int scale)
{
    if (scale <= 0)
        return QString::number(units);
    // The digits of the magnitude, with the decimal point put in front of the last `scale`.
    const quint64 magnitude = units < 0 ? 0 - quint64(units) : quint64(units);
    // Padding to scale + 1 digits leaves at least one whole digit: 5 at scale 2 is padded to
    // "005".
    QString digits = QString::number(magnitude).rightJustified(scale + 1, QLatin1Char('0'));
    QString whole = digits.left(digits.size() - scale);
    QString fraction = digits.right(scale);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString text = units < 0 ? QStringLiteral("-") + whole : whole;
    if (!fraction.isEmpty())
        text += RegionalLocale().decimalPoint() + fraction;
    return text;
}

QString anyText(const QVariant& value)
{
    if (value.typeId() == qMetaTypeId<Currency>())
        return decimalText(value.value<Currency>().Units(), 4);
    return value.toString();
}

} // namespace

TField::TField(TComponent* owner, TFieldType dataType) : TComponent(owner), dataType_(dataType) {}

TField::~TField()
{
    if (dataSet_)
        dataSet_->removeField(this);
}

QString TField::DisplayName() const
{
    return DisplayLabel.isEmpty() ? FieldName : DisplayLabel;
}

void TField::SetDataSet(TDataSet* dataSet)
{
    if (dataSet == dataSet_)
        return;
    // The check comes before any change, so a refused call leaves the field in its old dataset.
    if ((dataSet_ && dataSet_->Active()) || (dataSet && dataSet->Active()))
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    if (dataSet_)
        dataSet_->removeField(this);
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->addField(this);
}

int TField::Index() const
{
    return dataSet_ ? dataSet_->fieldIndex(this) : -1;
}

bool TField::IsNull() const
{
    return !Value().isValid();
}

QVariant TField::Value() const
{
    return dataSet_ ? dataSet_->fieldValue(this) : QVariant();
}

void TField::SetValue(const QVariant& value)
{
    if (!dataSet_)
        throw EDatabaseError(QStringLiteral("Field '%1' has no dataset").arg(DisplayName()));
    dataSet_->setFieldValue(this, value);
}

void TField::conversionError(const QVariant& value) const
{
    throw EDatabaseError(QStringLiteral("'%1' is not a valid value for field '%2'").arg(anyText(value), DisplayName()));
}

void TField::accessError(const char* typeName) const
{
    throw EDatabaseError(QStringLiteral("Cannot access field '%1' as type %2").arg(DisplayName(), QLatin1String(typeName)));
}

QVariant TField::Converted(const QVariant& value) const
{
    // Null passes through as null for every field type.
    if (!value.isValid())
        return QVariant();
    qint64 units = 0;
    bool exact = true;
    const int type = value.typeId();
    switch (dataType_) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger: {
        // Smallint accepts -32768 to 32767, integer the 32-bit range. A double is rounded by
        // toUnits and its exactness ignored, so 2.6 is stored as 3, while 40000 fails a smallint.
        const qint64 limit = dataType_ == TFieldType::ftSmallint ? 32767 : 2147483647;
        if (!toUnits(value, 0, units, exact) || units > limit || units < -limit - 1)
            conversionError(value);
        return QVariant(static_cast<int>(units));
    }
    case TFieldType::ftLargeint:
        if (!toUnits(value, 0, units, exact))
            conversionError(value);
        return QVariant(units);
    case TFieldType::ftFMTBcd: {
        if (!toUnits(value, Size, units, exact))
            conversionError(value);
        // Assumes a field of type ftFMTBcd is a TFMTBCDField.
        const int precision = static_cast<const TFMTBCDField*>(this)->Precision;
        // With Precision 15 and Size 4 the units must stay below 10^15 in magnitude, so
        // 99999999999.9999 fits and 123456789012 does not. At 19 or more there is no check, as
        // 10^19 exceeds qint64.
        if (precision > 0 && precision < 19 && (units >= Decimal::Power10(precision) || units <= -Decimal::Power10(precision)))
            conversionError(value);
        return QVariant(units);
    }
    case TFieldType::ftFloat: {
        if (type == QMetaType::QString) {
            double d = 0.0;
            if (!parseFloat(value.toString(), d))
                conversionError(value);
            return QVariant(d);
        }
        if (type == qMetaTypeId<Currency>())
            return QVariant(value.value<Currency>().ToDouble());
        bool ok = false;
        const double d = value.toDouble(&ok);
        // Bool, QDate and QDateTime are refused even where QVariant would convert them to a
        // number.
        if (!ok || type == QMetaType::QDate || type == QMetaType::QDateTime || type == QMetaType::Bool)
            conversionError(value);
        return QVariant(d);
    }
    case TFieldType::ftDate:
        if (type == QMetaType::QDate)
            return value;
        if (type == QMetaType::QDateTime)
            return QVariant(value.toDateTime().date());
        if (type == QMetaType::QString)
            return QVariant(StrToDate(value.toString()));
        // conversionError never returns, so no case falls through into the next.
        conversionError(value);
    case TFieldType::ftTime:
        if (type == QMetaType::QTime)
            return value;
        if (type == QMetaType::QDateTime)
            return QVariant(value.toDateTime().time());
        if (type == QMetaType::QString) {
            // Time text is read in the regional long time format; text that does not parse falls
            // to the error below.
            const QTime time = RegionalLocale().toTime(value.toString().trimmed(), QLocale::LongFormat);
            if (time.isValid())
                return QVariant(time);
        }
        conversionError(value);
    case TFieldType::ftTimeStamp:
        if (type == QMetaType::QDateTime)
            return value;
        if (type == QMetaType::QDate)
            return QVariant(QDateTime(value.toDate(), QTime(0, 0)));
        if (type == QMetaType::QString) {
            const QString text = value.toString().trimmed();
            // The date is the text before the first blank and the time the text after it; without
            // a blank the time is midnight.
            const int blank = text.indexOf(QLatin1Char(' '));
            const QDate date = StrToDate(blank < 0 ? text : text.left(blank));
            QTime time(0, 0);
            if (blank >= 0)
                time = RegionalLocale().toTime(text.mid(blank + 1).trimmed(), QLocale::LongFormat);
            if (time.isValid())
                return QVariant(QDateTime(date, time));
        }
        conversionError(value);
    case TFieldType::ftString:
    case TFieldType::ftMemo:
        if (type == QMetaType::QString)
            return value;
        // Bytes and dates are refused; any other value becomes text through anyText, so a Currency
        // gives decimal text with the regional point.
        if (type == QMetaType::QByteArray || type == QMetaType::QDate || type == QMetaType::QDateTime)
            conversionError(value);
        return QVariant(anyText(value));
    case TFieldType::ftBlob:
        if (type == QMetaType::QByteArray)
            return value;
        // Text is stored as its UTF-8 bytes, which TextOf decodes back.
        if (type == QMetaType::QString)
            return QVariant(value.toString().toUtf8());
        conversionError(value);
    case TFieldType::ftBoolean:
        if (type == QMetaType::Bool)
            return value;
        // Only Int and LongLong turn into a boolean (nonzero is true); other numeric types are
        // refused.
        if (type == QMetaType::Int || type == QMetaType::LongLong)
            return QVariant(value.toLongLong() != 0);
        if (type == QMetaType::QString) {
            const QString text = value.toString().trimmed();
            if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return QVariant(true);
            if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return QVariant(false);
        }
        conversionError(value);
    case TFieldType::ftUnknown:
        break;
    }
    // Reached for ftUnknown and for any type not handled above.
    conversionError(value);
}

QString TField::TextOf(const QVariant& held) const
{
    if (!held.isValid())
        return QString();
    switch (dataType_) {
    case TFieldType::ftFMTBcd:
        // Decimal units written back as text, e.g. 12345 at Size 2 as "123.45".
        return decimalText(held.toLongLong(), Size);
    case TFieldType::ftFloat:
        // Fifteen significant digits without thousands separators, which parseFloat reads back.
        return numberLocale().toString(held.toDouble(), 'g', 15);
    case TFieldType::ftDate:
        return DateToStr(held.toDate());
    case TFieldType::ftTime:
        return RegionalLocale().toString(held.toTime(), QLocale::LongFormat);
    case TFieldType::ftTimeStamp: {
        const QDateTime stamp = held.toDateTime();
        // The date and the time joined by one blank, the shape Converted parses back into a
        // timestamp.
        return DateToStr(stamp.date()) + QLatin1Char(' ') + RegionalLocale().toString(stamp.time(), QLocale::LongFormat);
    }
    case TFieldType::ftBlob:
        return QString::fromUtf8(held.toByteArray());
    case TFieldType::ftBoolean:
        // Converted reads these back, as it compares "true" and "false" without regard to case.
        return held.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return held.toString();
    }
}

bool TField::Matches(const QVariant& held, const QVariant& value) const
{
    // Null matches only null.
    if (!held.isValid() || !value.isValid())
        return held.isValid() == value.isValid();
    qint64 units = 0;
    bool exact = true;
    switch (dataType_) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
        // Integer fields need an exact match: 2.5 never matches, although Converted would round it
        // into the field.
        return toUnits(value, 0, units, exact) && exact && units == held.toLongLong();
    case TFieldType::ftFMTBcd:
        return toUnits(value, Size, units, exact) && exact && units == held.toLongLong();
    default:
        try {
            // Other types compare the converted value; a value that throws Exception while
            // converting simply does not match.
            return Converted(value) == held;
        } catch (const Exception&) {
            return false;
        }
    }
}

QString TField::AsString() const
{
    return TextOf(Value());
}

int TField::AsInteger() const
{
    const QVariant held = Value();
    if (!held.isValid())
        return 0;
    qint64 units = 0;
    bool exact = true;
    bool ok = false;
    if (dataType_ == TFieldType::ftFMTBcd)
        ok = Decimal::Rescale(held.toLongLong(), Size, 0, units, exact);
    else if (held.typeId() != QMetaType::Bool)
        ok = toUnits(held, 0, units, exact);
    if (!ok)
        accessError("Integer");
    // A largeint beyond the int range throws conversionError rather than wrapping.
    if (units > std::numeric_limits<int>::max() || units < std::numeric_limits<int>::min())
        conversionError(held);
    return static_cast<int>(units);
}

double TField::AsFloat() const
{
    const QVariant held = Value();
    if (!held.isValid())
        return 0.0;
    if (dataType_ == TFieldType::ftFMTBcd)
        return static_cast<double>(held.toLongLong()) / std::pow(10.0, Size);
    switch (held.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return held.toDouble();
    case QMetaType::QString: {
        double d = 0.0;
        if (parseFloat(held.toString(), d))
            return d;
        // Text that is not a number throws conversionError, while a held value of a non-numeric
        // type throws accessError below.
        conversionError(held);
    }
    default:
        accessError("Float");
    }
}

Currency TField::AsCurrency() const
{
    const QVariant held = Value();
    if (!held.isValid())
        return Currency();
    qint64 units = 0;
    bool exact = true;
    bool ok = false;
    if (dataType_ == TFieldType::ftFMTBcd)
        ok = Decimal::Rescale(held.toLongLong(), Size, 4, units, exact);
    else if (held.typeId() != QMetaType::Bool)
        ok = toUnits(held, 4, units, exact);
    if (!ok)
        accessError("Currency");
    return Currency::FromUnits(units);
}

QDateTime TField::AsDateTime() const
{
    const QVariant held = Value();
    if (!held.isValid())
        return QDateTime();
    // A date reads as midnight of that day; a held QTime is neither QDate nor QDateTime and throws
    // accessError.
    if (held.typeId() == QMetaType::QDate)
        return QDateTime(held.toDate(), QTime(0, 0));
    if (held.typeId() == QMetaType::QDateTime)
        return held.toDateTime();
    accessError("DateTime");
}

void TField::SetAsString(const QString& text)
{
    // Empty text clears the field, except in a text field, where it is a value.
    if (text.isEmpty() && dataType_ != TFieldType::ftString && dataType_ != TFieldType::ftMemo)
        SetValue(QVariant());
    else
        SetValue(text);
}
