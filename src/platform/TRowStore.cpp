/*
 * Stores rows column by column in compact form. SetColumns gives each column a Kind from its field
 * type; appendValue packs each value into a 64-bit word, or pushes it onto the text, byte or
 * timestamp vector; Value unpacks it again. Every row appends exactly one entry per column, null
 * or not, so a row number indexes every array of that column.
 */
#include "platform/TRowStore.h"

#include <cstring>

void TRowStore::SetColumns(const QList<TFieldDef>& columns)
{
    columns_.clear();
    columns_.resize(static_cast<size_t>(columns.size()));
    rows_ = 0;
    for (int i = 0; i < columns.size(); ++i) {
        Column& column = columns_[static_cast<size_t>(i)];
        switch (columns.at(i).DataType) {
        // These stay Word but are marked wide, so they are read back as qint64; every type that
        // falls to the default is a Word read back as int.
        case TFieldType::ftLargeint:
        case TFieldType::ftFMTBcd:
            column.wide = true;
            break;
        case TFieldType::ftFloat: column.kind = Kind::Double; break;
        case TFieldType::ftDate: column.kind = Kind::Date; break;
        case TFieldType::ftTime: column.kind = Kind::Time; break;
        case TFieldType::ftBoolean: column.kind = Kind::Bool; break;
        case TFieldType::ftString:
        case TFieldType::ftMemo:
        case TFieldType::ftUnknown: column.kind = Kind::Text; break;
        case TFieldType::ftBlob: column.kind = Kind::Bytes; break;
        case TFieldType::ftTimeStamp: column.kind = Kind::Stamp; break;
        default: break;
        }
    }
}

void TRowStore::appendValue(Column& column, size_t row, const QVariant& value)
{
    const bool null = !value.isValid();
    // Both chunked arrays grow in steps of 4096 entries; writing row 4096 allocates a second chunk
    // without moving the first.
    column.nulls.Reach(row);
    column.nulls[row] = null ? 1 : 0;
    qint64 word = 0;
    switch (column.kind) {
    case Kind::Word:
        if (null)
            word = 0;
        else if (value.typeId() == QMetaType::LongLong)
            word = *static_cast<const qint64*>(value.constData());
        else if (value.typeId() == QMetaType::Int)
            word = *static_cast<const int*>(value.constData());
        else
            word = value.toLongLong();
        break;
    case Kind::Double: {
        const double d = null ? 0.0 : value.toDouble();
        // The double's bits are stored unchanged in the word, and Value copies them back out the
        // same way.
        std::memcpy(&word, &d, sizeof word);
        break;
    }
    case Kind::Date:
        if (!null)
            word = value.typeId() == QMetaType::QDate ? static_cast<const QDate*>(value.constData())->toJulianDay()
                                                      : value.toDate().toJulianDay();
        break;
    case Kind::Time:
        word = null ? 0 : value.toTime().msecsSinceStartOfDay();
        break;
    case Kind::Bool:
        word = !null && value.toBool();
        break;
    case Kind::Text:
        // A null still pushes an empty entry, keeping the vector's index equal to the row number.
        column.texts.push_back(null ? QString() : value.toString());
        return;
    case Kind::Bytes:
        column.bytes.push_back(null ? QByteArray() : value.toByteArray());
        return;
    case Kind::Stamp:
        column.stamps.push_back(null ? QDateTime() : value.toDateTime());
        return;
    }
    column.words.Reach(row);
    column.words[row] = word;
}

void TRowStore::AppendRow(const QVector<QVariant>& values)
{
    // An invalid QVariant, so a short row ends in nulls; values beyond the column count are
    // ignored.
    static const QVariant missing;
    const size_t row = static_cast<size_t>(rows_);
    const int count = static_cast<int>(columns_.size());
    for (int i = 0; i < count; ++i)
        appendValue(columns_[static_cast<size_t>(i)], row, i < values.size() ? values.at(i) : missing);
    ++rows_;
}

void TRowStore::Append(TRowStore&& other)
{
    if (rows_ == 0) {
        *this = std::move(other);
        other.rows_ = 0;
        return;
    }
    for (int r = 0; r < other.rows_; ++r) {
        // Copies only up to the smaller column count, value by value through Value.
        for (size_t i = 0; i < columns_.size() && i < other.columns_.size(); ++i)
            appendValue(columns_[i], static_cast<size_t>(rows_), other.Value(r, static_cast<int>(i)));
        ++rows_;
    }
    // An empty column list leaves other with no columns and no rows.
    other.SetColumns(QList<TFieldDef>());
}

QVariant TRowStore::Value(int row, int column) const
{
    const Column& c = columns_[static_cast<size_t>(column)];
    const size_t r = static_cast<size_t>(row);
    // No bounds check is made: row and column must be in range.
    if (c.nulls[r])
        return QVariant();
    switch (c.kind) {
    case Kind::Word:
        // A column that is not wide holds int values, so narrowing back to int loses nothing.
        return c.wide ? QVariant(c.words[r]) : QVariant(static_cast<int>(c.words[r]));
    case Kind::Double: {
        double d;
        std::memcpy(&d, &c.words[r], sizeof d);
        return QVariant(d);
    }
    case Kind::Date:
        return QVariant(QDate::fromJulianDay(c.words[r]));
    case Kind::Time:
        return QVariant(QTime::fromMSecsSinceStartOfDay(static_cast<int>(c.words[r])));
    case Kind::Bool:
        return QVariant(c.words[r] != 0);
    case Kind::Text:
        return QVariant(c.texts[r]);
    case Kind::Bytes:
        return QVariant(c.bytes[r]);
    case Kind::Stamp:
        return QVariant(c.stamps[r]);
    }
    return QVariant();
}

QVector<QVariant> TRowStore::Row(int row) const
{
    QVector<QVariant> values;
    values.reserve(static_cast<qsizetype>(columns_.size()));
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i)
        values.append(Value(row, i));
    return values;
}

bool TRowStore::DateEquals(int row, int column, const QDate& date) const
{
    const Column& c = columns_[static_cast<size_t>(column)];
    const size_t r = static_cast<size_t>(row);
    // Compares Julian day numbers without building a QVariant; returns false for nulls and for
    // columns that are not Date.
    return c.kind == Kind::Date && !c.nulls[r] && c.words[r] == date.toJulianDay();
}
