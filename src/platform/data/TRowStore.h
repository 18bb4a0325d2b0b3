#pragma once

#include "platform/data/TFieldDef.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

// Rows as read from a result, kept compactly column by column at each type's own width:
// 32-bit integers, dates, times and booleans in 4 bytes, 64-bit integers, decimals and
// floats in 8, texts, blobs and timestamps as Qt values, and one bit per value for null.
// Rows are only ever appended; a row is read back as QVariants in the form TFieldDef.h
// describes.
//
// A row is appended whole with AppendRow, or value by value: one Set... call per column
// for the row after the last one (RowCount()), then EndRow(). A column that gets no
// value in a row holds null there.
class TRowStore {
public:
    TRowStore() = default;
    explicit TRowStore(const QList<TFieldDef>& columns) { SetColumns(columns); }

    // Empties the store and lays it out for these columns.
    void SetColumns(const QList<TFieldDef>& columns);
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    int RowCount() const { return rows_; }

    // Appends one row: one value per column (missing ones are null), each in the form of
    // its column's type.
    void AppendRow(const QVector<QVariant>& values);
    // Appends every row of another store laid out for the same columns, leaving it empty.
    // What is taken over is released from the other store as it goes, so the rows are
    // never held twice.
    void Append(TRowStore&& other);

    // Value by value, for the row RowCount(): integers, decimals (units of their scale)
    // and booleans as a whole number, dates as Julian days, times as milliseconds since
    // midnight; each to a column of that kind.
    void SetNull(int column);
    void SetWord(int column, qint64 value);
    void SetDouble(int column, double value);
    void SetText(int column, const QString& value);
    void SetBytes(int column, const QByteArray& value);
    void SetStamp(int column, const QDateTime& value);
    void EndRow();

    QVariant Value(int row, int column) const;
    bool IsNull(int row, int column) const;
    QVector<QVariant> Row(int row) const;
    // The date held at (row, column) is date (false for null or another type).
    bool DateEquals(int row, int column, const QDate& date) const;

private:
    // Values in fixed-size chunks, so that growing never moves what is held and what was
    // taken over can be released chunk by chunk.
    template <typename T>
    class Chunked {
    public:
        static constexpr int Shift = 12;
        static constexpr size_t Size = size_t(1) << Shift;

        T& operator[](size_t i) { return chunks_[i >> Shift][i & (Size - 1)]; }
        const T& operator[](size_t i) const { return chunks_[i >> Shift][i & (Size - 1)]; }
        // Makes room for index i.
        void Reach(size_t i)
        {
            while ((chunks_.size() << Shift) <= i)
                chunks_.emplace_back(new T[Size]());
        }
        size_t ChunkCount() const { return chunks_.size(); }
        void ReleaseChunk(size_t chunk) { chunks_[chunk].reset(); }

    private:
        std::vector<std::unique_ptr<T[]>> chunks_;
    };

    enum class Kind : unsigned char { Narrow, Wide, Double, Date, Time, Bool, Text, Bytes, Stamp };
    struct Column {
        Kind kind = Kind::Wide;
        Chunked<qint32> narrow;  // Narrow, Date, Time, Bool
        Chunked<qint64> wide;    // Wide, and the bits of Double
        Chunked<QString> texts;
        Chunked<QByteArray> bytes;
        Chunked<QDateTime> stamps;
        Chunked<quint64> nulls;  // a set bit for null, 64 rows a word
    };

    Column& column(int index) { return columns_[static_cast<size_t>(index)]; }
    // Writes a value of the row being appended into one of the column's arrays.
    template <typename T>
    void setValue(int index, Chunked<T> Column::*values, T value);
    void setNullBit(Column& c, size_t row, bool null);
    // Moves the values of rows 0 to count - 1 of `from` to rows first on of `into`,
    // releasing each chunk of `from` once it is taken; and the same for presence bits.
    template <typename T>
    static void moveValues(Chunked<T>& from, size_t count, Chunked<T>& into, size_t first);
    static void moveBits(Chunked<quint64>& from, size_t count, Chunked<quint64>& into, size_t first);

    std::vector<Column> columns_;
    int rows_ = 0;
};
