/*
 * Converts one Firebird message buffer to and from Qt values. Describe copies the metadata into a
 * table of columns (type, scale, length, character set, value and null offsets) and sizes a
 * zero-filled buffer to the message length; ReadRow, AppendRowTo and Write all rely on that
 * layout. Reading goes through the single template decode, which hands each column's value to a
 * sink, so QVariant rows and row-store rows come out of the same conversions. Write goes the other
 * way for one parameter. FieldDefs and TypeFor map between Firebird types and TFieldType, and blob
 * contents pass through reader and writer functions the caller supplies.
 */
#include "platform/data/firebird/FbMessage.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TRowStore.h"
#include "platform/data/firebird/FbStatus.h"
#include "platform/system/Decimal.h"
#include "platform/system/TextEncoding.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <cstring>

namespace {

// Firebird counts days from 17 November 1858 (Julian day 2400001) and time in units of
// 1/10000 second.
constexpr qint64 kJulianOffset = 2400001;

// These are compared only with the low byte of a column's character set, which IsUtf8 and Describe
// mask off.
enum CharSetId : unsigned { csUnicodeFss = 3, csUtf8 = 4 };

// UTF8 and UNICODE_FSS text is read as UTF-8, and every other character set as Windows-1252.
QString decodeText(const char* data, int size, unsigned charSet)
{
    return FbMessage::IsUtf8(charSet) ? QString::fromUtf8(data, size)
                                      : TextEncoding::fromWindows1252(QByteArray::fromRawData(data, size));
}

QByteArray encodeText(const QString& text, unsigned charSet)
{
    return FbMessage::IsUtf8(charSet) ? text.toUtf8() : TextEncoding::toWindows1252(text);
}

// Builds the message from the value's text, for example "Cannot convert the value 'abc' to a
// number".
[[noreturn]] void cannotConvert(const QVariant& value, const QString& what)
{
    throw EDatabaseError(QStringLiteral("Cannot convert the value '%1' to %2")
                             .arg(value.toString(), what));
}

// A value as a count of 10^-scale units, given how def describes it. Throws when it is not
// a number or its count does not fit in 64 bits.
qint64 scaledInteger(const QVariant& value, const TFieldDef& def, int scale)
{
    // Only the Double and Float branch is bounded here: 9.2e18 stays below the qint64 limit (about
    // 9.22e18), so the cast that follows is defined. For example, 1.25 with scale 2 gives
    // round(125.0) = 125.
    bool ok = true;
    bool exact = true;
    qint64 count = 0;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = std::round(value.toDouble() * std::pow(10.0, scale));
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            cannotConvert(value, QStringLiteral("a number"));
        return qint64(d);
    }
    // The QString branch leaves parsing to Decimal::Parse, with '.' as the decimal point and scale
    // as the number of decimal places.
    case QMetaType::QString:
        // Text travels with the server's decimal point.
        if (!Decimal::Parse(value.toString(), QLatin1Char('.'), scale, count, exact))
            cannotConvert(value, QStringLiteral("a number"));
        return count;
    default:
        count = value.toLongLong(&ok);
        // A decimal value counts units of its own scale; any other integer (or a truth
        // value, 1 or 0) whole units.
        if (!ok || !Decimal::Rescale(count, def.DataType == TFieldType::ftFMTBcd ? def.Size : 0, scale, count, exact))
            cannotConvert(value, QStringLiteral("a number"));
        return count;
    }
}

ISC_DATE toIscDate(const QDate& date)
{
    // Day numbers are Julian day minus 2400001, so Julian day 2400001 gives 0 and Julian day
    // 2400011 gives 10.
    return ISC_DATE(date.toJulianDay() - kJulianOffset);
}

ISC_TIME toIscTime(const QTime& time)
{
    // Milliseconds times 10 gives units of 1/10000 second: 1.5 s is 1500 ms, which becomes 15000.
    return ISC_TIME(time.msecsSinceStartOfDay()) * 10;
}

QDate fromIscDate(ISC_DATE date)
{
    return QDate::fromJulianDay(qint64(date) + kJulianOffset);
}

QTime fromIscTime(ISC_TIME time)
{
    // Division by 10 drops the last digit, so 15007 units come back as 1500 ms.
    return QTime::fromMSecsSinceStartOfDay(int(time / 10));
}

} // namespace

bool FbMessage::IsUtf8(unsigned charSet)
{
    // Only the low byte is kept, so a value with other bits set above it still matches csUtf8 or
    // csUnicodeFss.
    charSet &= 0xFF;
    return charSet == csUtf8 || charSet == csUnicodeFss;
}

bool FbMessage::Describe(FbStatus& status, Firebird::IMessageMetadata* metadata)
{
    // metadata_ releases what it holds when reset, so a reference of its own is taken first and
    // the caller's reference stays valid. A second Describe releases the metadata from the first.
    metadata->addRef();
    metadata_.Reset(metadata);
    const unsigned count = metadata->getCount(status.Get());
    if (status.Failed())
        return false;
    columns_.resize(int(count));
    for (unsigned i = 0; i < count; ++i) {
        // Status is tested once per column, after all of its reads.
        Column& c = columns_[int(i)];
        c.type = metadata->getType(status.Get(), i);
        c.subType = metadata->getSubType(status.Get(), i);
        c.scale = metadata->getScale(status.Get(), i);
        c.length = metadata->getLength(status.Get(), i);
        // Stored masked, so FieldDefs and decodeText can compare the value directly with csUtf8
        // and csUnicodeFss.
        c.charSet = metadata->getCharSet(status.Get(), i) & 0xFF;
        c.offset = metadata->getOffset(status.Get(), i);
        c.nullOffset = metadata->getNullOffset(status.Get(), i);
        c.nullable = metadata->isNullable(status.Get(), i);
        const char* alias = metadata->getAlias(status.Get(), i);
        // The alias is preferred; a null or empty alias falls back to the field name.
        c.name = QString::fromUtf8(alias && *alias ? alias : metadata->getField(status.Get(), i));
        if (status.Failed())
            return false;
    }
    const unsigned size = metadata->getMessageLength(status.Get());
    if (status.Failed())
        return false;
    // The buffer holds exactly the message length that the metadata's offsets point into.
    buffer_.fill('\0', int(size));
    return true;
}

QList<TFieldDef> FbMessage::FieldDefs() const
{
    QList<TFieldDef> defs;
    defs.reserve(columns_.size());
    for (const Column& c : columns_) {
        TFieldDef d;
        d.Name = c.name;
        d.Required = !c.nullable;
        switch (c.type) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            // A negative scale marks a decimal, mapped to ftFMTBcd with Size as the number of
            // decimal places. For example, SQL_LONG with scale -2 gives Size 2 and Precision 9.
            if (c.scale < 0) {
                d.DataType = TFieldType::ftFMTBcd;
                d.Size = -c.scale;
                d.Precision = c.type == SQL_SHORT ? 4 : c.type == SQL_LONG ? 9 : 18;
            } else {
                d.DataType = c.type == SQL_SHORT ? TFieldType::ftSmallint
                             : c.type == SQL_LONG ? TFieldType::ftInteger
                                                  : TFieldType::ftLargeint;
            }
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            d.DataType = TFieldType::ftFloat;
            break;
        case SQL_TYPE_DATE:
            d.DataType = TFieldType::ftDate;
            break;
        case SQL_TYPE_TIME:
            d.DataType = TFieldType::ftTime;
            break;
        case SQL_TIMESTAMP:
            d.DataType = TFieldType::ftTimeStamp;
            break;
        case SQL_TEXT:
        case SQL_VARYING:
            d.DataType = TFieldType::ftString;
            // Size counts characters: the byte length is divided by the most bytes a character can
            // take, so a UTF8 column of length 40 gives Size 10 and UNICODE_FSS divides by 3.
            d.Size = int(c.length / (c.charSet == csUtf8 ? 4 : c.charSet == csUnicodeFss ? 3 : 1));
            break;
        case SQL_BLOB:
            // Blob subtype 1 holds text and becomes ftMemo; every other subtype becomes ftBlob.
            d.DataType = c.subType == 1 ? TFieldType::ftMemo : TFieldType::ftBlob;
            break;
        case SQL_BOOLEAN:
            d.DataType = TFieldType::ftBoolean;
            break;
        default:
            d.DataType = TFieldType::ftUnknown;
            break;
        }
        defs.append(d);
    }
    return defs;
}

namespace {

// Where decoded values go: the QVariants of a row.
struct VariantSink {
    QVector<QVariant>& row;

    void Null(int i) { row[i] = QVariant(); }
    // wide marks decimal and 64-bit columns, which become qint64; other whole numbers become int.
    void Whole(int i, qint64 x, bool wide) { row[i] = wide ? QVariant(x) : QVariant(int(x)); }
    void Real(int i, double x) { row[i] = QVariant(x); }
    void Date(int i, const QDate& x) { row[i] = QVariant(x); }
    void Time(int i, const QTime& x) { row[i] = QVariant(x); }
    void Stamp(int i, const QDateTime& x) { row[i] = QVariant(x); }
    void Text(int i, const QString& x) { row[i] = QVariant(x); }
    void Bytes(int i, const QByteArray& x) { row[i] = QVariant(x); }
    void Flag(int i, bool x) { row[i] = QVariant(x); }
};

// Where decoded values go: the next row of a row store.
struct StoreSink {
    TRowStore& rows;

    void Null(int i) { rows.SetNull(i); }
    // Dates (Julian day), times (milliseconds since midnight) and truth values (1 or 0) all go
    // into the same integer slot as whole numbers, and wide is not needed.
    void Whole(int i, qint64 x, bool) { rows.SetWord(i, x); }
    void Real(int i, double x) { rows.SetDouble(i, x); }
    void Date(int i, const QDate& x) { rows.SetWord(i, x.toJulianDay()); }
    void Time(int i, const QTime& x) { rows.SetWord(i, x.msecsSinceStartOfDay()); }
    void Stamp(int i, const QDateTime& x) { rows.SetStamp(i, x); }
    void Text(int i, const QString& x) { rows.SetText(i, x); }
    void Bytes(int i, const QByteArray& x) { rows.SetBytes(i, x); }
    void Flag(int i, bool x) { rows.SetWord(i, x ? 1 : 0); }
};

} // namespace

template <typename Sink>
void FbMessage::decode(Sink& sink, const BlobReader& readBlob) const
{
    const char* base = buffer_.constData();
    for (int i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        // A non-zero null indicator means null; Write sets it to -1.
        if (*reinterpret_cast<const short*>(base + c.nullOffset)) {
            sink.Null(i);
            continue;
        }
        const char* p = base + c.offset;
        switch (c.type) {
        case SQL_SHORT: {
            short x;
            std::memcpy(&x, p, sizeof x);
            // The raw count is passed unscaled: a decimal 12.34 with scale -2 arrives as 1234, the
            // same unit count that scaledInteger produces on writing.
            sink.Whole(i, x, c.scale < 0);
            break;
        }
        case SQL_LONG: {
            ISC_LONG x;
            std::memcpy(&x, p, sizeof x);
            sink.Whole(i, x, c.scale < 0);
            break;
        }
        case SQL_INT64: {
            ISC_INT64 x;
            std::memcpy(&x, p, sizeof x);
            sink.Whole(i, x, true);
            break;
        }
        case SQL_FLOAT: {
            float x;
            std::memcpy(&x, p, sizeof x);
            sink.Real(i, double(x));
            break;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double x;
            std::memcpy(&x, p, sizeof x);
            sink.Real(i, x);
            break;
        }
        case SQL_TYPE_DATE: {
            ISC_DATE x;
            std::memcpy(&x, p, sizeof x);
            sink.Date(i, fromIscDate(x));
            break;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME x;
            std::memcpy(&x, p, sizeof x);
            sink.Time(i, fromIscTime(x));
            break;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP x;
            std::memcpy(&x, p, sizeof x);
            sink.Stamp(i, QDateTime(fromIscDate(x.timestamp_date), fromIscTime(x.timestamp_time)));
            break;
        }
        case SQL_TEXT:
            sink.Text(i, decodeText(p, int(c.length), c.charSet));
            break;
        case SQL_VARYING: {
            unsigned short n;
            std::memcpy(&n, p, sizeof n);
            // A VARYING value starts with a 2-byte byte count, which is capped at the declared
            // length so that decoding never reads past the column.
            sink.Text(i, decodeText(p + sizeof n, int(qMin<unsigned>(n, c.length)), c.charSet));
            break;
        }
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, p, sizeof id);
            // Only the blob id sits in the buffer; the caller's reader fetches the content, and
            // subtype 1 content is decoded as text in the column's character set.
            const QByteArray bytes = readBlob(id);
            if (c.subType == 1)
                sink.Text(i, decodeText(bytes.constData(), bytes.size(), c.charSet));
            else
                sink.Bytes(i, bytes);
            break;
        }
        case SQL_BOOLEAN:
            sink.Flag(i, *reinterpret_cast<const FB_BOOLEAN*>(p) != 0);
            break;
        default:
            sink.Null(i);
            break;
        }
    }
}

void FbMessage::ReadRow(QVector<QVariant>& row, const BlobReader& readBlob) const
{
    // The row is sized to the column count before decoding, because the sink writes by column
    // index.
    row.resize(columns_.size());
    VariantSink sink{row};
    decode(sink, readBlob);
}

void FbMessage::AppendRowTo(TRowStore& rows, const BlobReader& readBlob) const
{
    StoreSink sink{rows};
    decode(sink, readBlob);
    // The row is closed only after decode has set every column.
    rows.EndRow();
}

bool FbMessage::TypeFor(const TFieldDef& def, const QVariant& value, unsigned charSet,
                        unsigned& type, int& scale, unsigned& length)
{
    // The scale stays 0 for every type except ftFMTBcd.
    scale = 0;
    switch (def.DataType) {
    case TFieldType::ftUnknown:
        return false;
    case TFieldType::ftSmallint:
        type = SQL_SHORT;
        length = sizeof(short);
        return true;
    case TFieldType::ftInteger:
        type = SQL_LONG;
        length = sizeof(ISC_LONG);
        return true;
    case TFieldType::ftLargeint:
        type = SQL_INT64;
        length = sizeof(ISC_INT64);
        return true;
    case TFieldType::ftFMTBcd:
        type = SQL_INT64;
        // A decimal travels as a 64-bit count, so Size 2 gives scale -2 and a value of 12.34 is
        // sent as 1234.
        scale = -def.Size;
        length = sizeof(ISC_INT64);
        return true;
    case TFieldType::ftFloat:
        type = SQL_DOUBLE;
        length = sizeof(double);
        return true;
    case TFieldType::ftDate:
        type = SQL_TYPE_DATE;
        length = sizeof(ISC_DATE);
        return true;
    case TFieldType::ftTime:
        type = SQL_TYPE_TIME;
        length = sizeof(ISC_TIME);
        return true;
    case TFieldType::ftTimeStamp:
        type = SQL_TIMESTAMP;
        length = sizeof(ISC_TIMESTAMP);
        return true;
    case TFieldType::ftString:
        type = SQL_VARYING;
        // Long enough for the value as it is, so that the server judges its length.
        length = unsigned(qMax(1, value.isValid() ? int(encodeText(value.toString(), charSet).size()) : 1));
        return true;
    case TFieldType::ftMemo:
    case TFieldType::ftBlob:
        type = SQL_BLOB;
        length = sizeof(ISC_QUAD);
        return true;
    case TFieldType::ftBoolean:
        type = SQL_BOOLEAN;
        length = sizeof(FB_BOOLEAN);
        return true;
    }
    return false;
}

void FbMessage::Write(int i, const QVariant& value, const TFieldDef& def, const BlobWriter& writeBlob)
{
    const Column& c = columns_[i];
    char* base = buffer_.data();
    // Null indicator: -1 means null and 0 means a value; on a null the value bytes are left as
    // they were.
    short* null = reinterpret_cast<short*>(base + c.nullOffset);
    char* p = base + c.offset;
    if (!value.isValid() || value.isNull()) {
        *null = -1;
        return;
    }
    *null = 0;
    switch (c.type) {
    case SQL_SHORT: {
        // The column scale is negated into a count of decimal places, so scale -2 turns the double
        // 12.5 into 1250, which is then checked against the short range.
        const qint64 x = scaledInteger(value, def, -c.scale);
        if (x < -32768 || x > 32767)
            cannotConvert(value, QStringLiteral("a small integer"));
        const short s = short(x);
        std::memcpy(p, &s, sizeof s);
        break;
    }
    case SQL_LONG: {
        const qint64 x = scaledInteger(value, def, -c.scale);
        if (x < INT32_MIN || x > INT32_MAX)
            cannotConvert(value, QStringLiteral("an integer"));
        const ISC_LONG l = ISC_LONG(x);
        std::memcpy(p, &l, sizeof l);
        break;
    }
    case SQL_INT64: {
        const ISC_INT64 x = scaledInteger(value, def, -c.scale);
        std::memcpy(p, &x, sizeof x);
        break;
    }
    case SQL_FLOAT: {
        // For ftFMTBcd the value is taken as a count of 10^-Size units, so 1250 with Size 2
        // becomes 12.5.
        const float f = def.DataType == TFieldType::ftFMTBcd
            ? float(double(value.toLongLong()) / std::pow(10.0, def.Size)) : value.toFloat();
        std::memcpy(p, &f, sizeof f);
        break;
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        const double d = def.DataType == TFieldType::ftFMTBcd
            ? double(value.toLongLong()) / std::pow(10.0, def.Size) : value.toDouble();
        std::memcpy(p, &d, sizeof d);
        break;
    }
    case SQL_TYPE_DATE: {
        const QDate date = value.toDate();
        if (!date.isValid())
            cannotConvert(value, QStringLiteral("a date"));
        const ISC_DATE x = toIscDate(date);
        std::memcpy(p, &x, sizeof x);
        break;
    }
    case SQL_TYPE_TIME: {
        const QTime time = value.toTime();
        if (!time.isValid())
            cannotConvert(value, QStringLiteral("a time"));
        const ISC_TIME x = toIscTime(time);
        std::memcpy(p, &x, sizeof x);
        break;
    }
    case SQL_TIMESTAMP: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            cannotConvert(value, QStringLiteral("a date and time"));
        ISC_TIMESTAMP x;
        x.timestamp_date = toIscDate(dt.date());
        x.timestamp_time = toIscTime(dt.time());
        std::memcpy(p, &x, sizeof x);
        break;
    }
    case SQL_TEXT:
    case SQL_VARYING: {
        // A decimal bound to a text parameter is written with Size decimal places, so 1250 with
        // Size 2 becomes "12.50".
        const QByteArray bytes = def.DataType == TFieldType::ftFMTBcd
            ? QByteArray::number(double(value.toLongLong()) / std::pow(10.0, def.Size), 'f', def.Size)
            : encodeText(value.toString(), c.charSet);
        // The length check is in encoded bytes, and the error numbers parameters from 1.
        if (unsigned(bytes.size()) > c.length)
            throw EDatabaseError(QStringLiteral("Value too long for parameter %1").arg(i + 1));
        if (c.type == SQL_TEXT) {
            // CHAR is padded with spaces to its full declared length before the bytes are copied
            // in.
            std::memset(p, ' ', c.length);
            std::memcpy(p, bytes.constData(), size_t(bytes.size()));
        } else {
            const unsigned short n = static_cast<unsigned short>(bytes.size());
            std::memcpy(p, &n, sizeof n);
            std::memcpy(p + sizeof n, bytes.constData(), size_t(bytes.size()));
        }
        break;
    }
    case SQL_BLOB: {
        // A QByteArray is stored as it is, and any other value as text in the column's character
        // set; the writer's returned id is what goes into the buffer.
        const QByteArray bytes = value.typeId() == QMetaType::QByteArray
            ? value.toByteArray() : encodeText(value.toString(), c.charSet);
        const ISC_QUAD id = writeBlob(bytes);
        std::memcpy(p, &id, sizeof id);
        break;
    }
    case SQL_BOOLEAN:
        *reinterpret_cast<FB_BOOLEAN*>(p) = value.toBool() ? FB_TRUE : FB_FALSE;
        break;
    default:
        // Any column type not handled above throws.
        throw EDatabaseError(QStringLiteral("Unsupported parameter type %1").arg(c.type));
    }
}
