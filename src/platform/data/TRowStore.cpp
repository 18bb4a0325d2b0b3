/*
 * Keeps rows column by column in chunked arrays, one array per storage width, plus a word of
 * presence bits for every 64 rows. SetColumns picks each column's kind from its field type. Values
 * enter by AppendRow or by Set... calls on row rows_, closed by EndRow. Value reads them back as
 * QVariants. Append moves a whole other store's chunks onto the end, chunk by chunk. Every writer
 * goes through setValue, which sizes the array, stores the value and sets the presence bit. A row
 * or column that gets no Set... call keeps a clear bit and reads as null.
 */
#include "platform/data/TRowStore.h"

#include <algorithm>
#include <cstring>

namespace {
// Bits of the presence words: one word for 64 rows.
constexpr size_t kBitsShift = 6;
}

void TRowStore::SetColumns(const QList<TFieldDef>& columns)
{
    // Dropping every column drops every chunk, so the store starts from no rows and no presence
    // bits.
    columns_.clear();
    columns_.resize(static_cast<size_t>(columns.size()));
    rows_ = 0;
    for (int i = 0; i < columns.size(); ++i) {
        Column& c = column(i);
        // The kind decides which array a column uses. Date, Time and Bool share the 32-bit array
        // with Narrow, and Double shares the 64-bit array with Wide.
        switch (columns.at(i).DataType) {
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger: c.kind = Kind::Narrow; break;
        case TFieldType::ftLargeint:
        case TFieldType::ftFMTBcd: c.kind = Kind::Wide; break;
        case TFieldType::ftFloat: c.kind = Kind::Double; break;
        case TFieldType::ftDate: c.kind = Kind::Date; break;
        case TFieldType::ftTime: c.kind = Kind::Time; break;
        case TFieldType::ftBoolean: c.kind = Kind::Bool; break;
        case TFieldType::ftString:
        case TFieldType::ftMemo:
        case TFieldType::ftUnknown: c.kind = Kind::Text; break;
        case TFieldType::ftBlob: c.kind = Kind::Bytes; break;
        case TFieldType::ftTimeStamp: c.kind = Kind::Stamp; break;
        }
    }
}

// The bits say which values are present: a value never set reads as null.
void TRowStore::setNullBit(Column& c, size_t row, bool null)
{
    // For row 130: word 130 >> 6 = 2 and bit 130 & 63 = 2, so the row's presence is bit 2 of word
    // 2.
    const size_t word = row >> kBitsShift;
    const quint64 bit = quint64(1) << (row & 63);
    // Reach sizes the word array up to word, so setting a bit never writes past what is held.
    c.nulls.Reach(word);
    if (null)
        c.nulls[word] &= ~bit;
    else
        c.nulls[word] |= bit;
}

bool TRowStore::IsNull(int row, int column) const
{
    const Column& c = columns_[static_cast<size_t>(column)];
    const size_t r = static_cast<size_t>(row);
    const size_t word = r >> kBitsShift;
    // A word beyond the chunks held was never reached by setNullBit, so every row in it counts as
    // null. Otherwise a clear bit means null and a set bit means present.
    return word >= (c.nulls.ChunkCount() << TChunks<quint64>::Shift) || !(c.nulls[word] >> (r & 63) & 1);
}

void TRowStore::SetNull(int index)
{
    // Clearing the bit is enough: whatever was written to the arrays for this row is never read
    // once the bit is clear.
    setNullBit(column(index), static_cast<size_t>(rows_), true);
}

template <typename T>
void TRowStore::setValue(int index, TChunks<T> Column::*values, T value)
{
    Column& c = column(index);
    // Every Set... call writes to row rows_, the row not yet closed by EndRow.
    const size_t row = static_cast<size_t>(rows_);
    (c.*values).Reach(row);
    (c.*values)[row] = std::move(value);
    setNullBit(c, row, false);
}

void TRowStore::SetWord(int index, qint64 value)
{
    // Only a Wide column takes the full 64 bits. Every other kind gets the value cast to 32 bits
    // in the narrow array.
    if (column(index).kind == Kind::Wide)
        setValue(index, &Column::wide, value);
    else
        setValue(index, &Column::narrow, static_cast<qint32>(value));
}

void TRowStore::SetDouble(int index, double value)
{
    // The double's bit pattern goes unchanged into the 64-bit array, and Value copies it back the
    // same way.
    qint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    setValue(index, &Column::wide, bits);
}

void TRowStore::SetText(int index, const QString& value)
{
    setValue(index, &Column::texts, value);
}

void TRowStore::SetBytes(int index, const QByteArray& value)
{
    setValue(index, &Column::bytes, value);
}

void TRowStore::SetStamp(int index, const QDateTime& value)
{
    setValue(index, &Column::stamps, value);
}

void TRowStore::EndRow()
{
    // Only the count moves on: the values and presence bits were already written at this row
    // index.
    ++rows_;
}

void TRowStore::AppendRow(const QVector<QVariant>& values)
{
    const int count = static_cast<int>(columns_.size());
    for (int i = 0; i < count; ++i) {
        // A list shorter than the columns leaves the rest null, and entries past the last column
        // are ignored.
        const QVariant value = i < values.size() ? values.at(i) : QVariant();
        if (!value.isValid()) {
            SetNull(i);
            continue;
        }
        switch (column(i).kind) {
        case Kind::Narrow:
        case Kind::Wide:
            // Int and LongLong variants are read straight from their storage, and any other type
            // goes through toLongLong.
            SetWord(i, value.typeId() == QMetaType::LongLong ? *static_cast<const qint64*>(value.constData())
                       : value.typeId() == QMetaType::Int    ? *static_cast<const int*>(value.constData())
                                                             : value.toLongLong());
            break;
        case Kind::Double: SetDouble(i, value.toDouble()); break;
        case Kind::Date:
            // A date is held as its Julian day in the 32-bit array and rebuilt by
            // QDate::fromJulianDay in Value.
            SetWord(i, value.typeId() == QMetaType::QDate ? static_cast<const QDate*>(value.constData())->toJulianDay()
                                                          : value.toDate().toJulianDay());
            break;
        // Milliseconds since midnight run from 0 to 86,399,999, which fits in 32 bits.
        case Kind::Time: SetWord(i, value.toTime().msecsSinceStartOfDay()); break;
        case Kind::Bool: SetWord(i, value.toBool() ? 1 : 0); break;
        case Kind::Text: SetText(i, value.toString()); break;
        case Kind::Bytes: SetBytes(i, value.toByteArray()); break;
        case Kind::Stamp: SetStamp(i, value.toDateTime()); break;
        }
    }
    EndRow();
}

template <typename T>
void TRowStore::moveValues(TChunks<T>& from, size_t count, TChunks<T>& into, size_t first)
{
    // The masks with size - 1 give a value's place within its chunk. Were a chunk 8 values, with
    // first 5 and count 10, the first pass moves n = min(8 - 0, 8 - 5, 10) = 3 values.
    constexpr size_t size = TChunks<T>::Size;
    // The loop stops once the source has no chunk left, so an array that was never reached moves
    // nothing.
    for (size_t r = 0; r < count && (r >> TChunks<T>::Shift) < from.ChunkCount();) {
        const size_t to = first + r;
        const size_t n = std::min({size - (r & (size - 1)), size - (to & (size - 1)), count - r});
        into.Reach(to + n - 1);
        T* source = &from[r];
        std::move(source, source + n, &into[to]);
        r += n;
        // A chunk of the other store goes once every value in it was taken.
        if ((r & (size - 1)) == 0 || r == count)
            from.ReleaseChunk((r - 1) >> TChunks<T>::Shift);
    }
}

void TRowStore::moveBits(TChunks<quint64>& from, size_t count, TChunks<quint64>& into, size_t first)
{
    // Source word w holds rows 64 w to 64 w + 63, which land from row first + 64 w on.
    const size_t words = (count + 63) >> kBitsShift;
    // With first 70 the shift is 6. Source word 0 goes into word 1 shifted left by 6, and its top
    // 6 bits spill into word 2.
    const unsigned shift = first & 63;
    for (size_t w = 0; w < words && (w >> TChunks<quint64>::Shift) < from.ChunkCount(); ++w) {
        const quint64 bits = from[w];
        const size_t to = (first >> kBitsShift) + w;
        // Reaching to + 1 leaves room for the spill into the next word.
        into.Reach(to + 1);
        into[to] |= bits << shift;
        if (shift)
            into[to + 1] |= bits >> (64 - shift);
        if (((w + 1) & (TChunks<quint64>::Size - 1)) == 0 || w + 1 == words)
            from.ReleaseChunk(w >> TChunks<quint64>::Shift);
    }
}

void TRowStore::Append(TRowStore&& other)
{
    // An empty store takes the other store whole, columns included, with no copying.
    if (rows_ == 0) {
        *this = std::move(other);
        other.rows_ = 0;
        return;
    }
    const size_t count = static_cast<size_t>(other.rows_);
    const size_t first = static_cast<size_t>(rows_);
    // Columns are paired by position, so both stores must be laid out alike.
    for (size_t i = 0; i < columns_.size() && i < other.columns_.size(); ++i) {
        Column& from = other.columns_[i];
        Column& into = columns_[i];
        moveBits(from.nulls, count, into.nulls, first);
        moveValues(from.narrow, count, into.narrow, first);
        moveValues(from.wide, count, into.wide, first);
        moveValues(from.texts, count, into.texts, first);
        moveValues(from.bytes, count, into.bytes, first);
        moveValues(from.stamps, count, into.stamps, first);
    }
    rows_ += other.rows_;
    // The emptied store is reset to no columns, so nothing of its released chunks is read again.
    other.SetColumns(QList<TFieldDef>());
}

QVariant TRowStore::Value(int row, int column) const
{
    // Checking the bit first keeps the arrays from being read for a row that never got a value.
    if (IsNull(row, column))
        return QVariant();
    const Column& c = columns_[static_cast<size_t>(column)];
    const size_t r = static_cast<size_t>(row);
    switch (c.kind) {
    case Kind::Narrow: return QVariant(static_cast<int>(c.narrow[r]));
    case Kind::Wide: return QVariant(c.wide[r]);
    case Kind::Double: {
        double d;
        std::memcpy(&d, &c.wide[r], sizeof d);
        return QVariant(d);
    }
    case Kind::Date: return QVariant(QDate::fromJulianDay(c.narrow[r]));
    case Kind::Time: return QVariant(QTime::fromMSecsSinceStartOfDay(c.narrow[r]));
    case Kind::Bool: return QVariant(c.narrow[r] != 0);
    case Kind::Text: return QVariant(c.texts[r]);
    case Kind::Bytes: return QVariant(c.bytes[r]);
    case Kind::Stamp: return QVariant(c.stamps[r]);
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
    // The stored Julian day is compared directly, with no QVariant or QDate built for the row.
    return c.kind == Kind::Date && !IsNull(row, column) && c.narrow[static_cast<size_t>(row)] == date.toJulianDay();
}
