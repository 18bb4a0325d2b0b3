#pragma once

#include "platform/data/TChunks.h"
#include "platform/data/TFieldDef.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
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
    // Each column's values in chunks (TChunks): growing never moves what is held, and what
    // was taken over is released chunk by chunk.
    enum class Kind : unsigned char { Narrow, Wide, Double, Date, Time, Bool, Text, Bytes, Stamp };
    struct Column {
        Kind kind = Kind::Wide;
        TChunks<qint32> narrow;  // Narrow, Date, Time, Bool
        TChunks<qint64> wide;    // Wide, and the bits of Double
        TChunks<QString> texts;
        TChunks<QByteArray> bytes;
        TChunks<QDateTime> stamps;
        TChunks<quint64> nulls;  // a set bit for null, 64 rows a word
    };

    Column& column(int index) { return columns_[static_cast<size_t>(index)]; }
    // Writes a value of the row being appended into one of the column's arrays.
    template <typename T>
    void setValue(int index, TChunks<T> Column::*values, T value);
    void setNullBit(Column& c, size_t row, bool null);
    // Moves the values of rows 0 to count - 1 of `from` to rows first on of `into`,
    // releasing each chunk of `from` once it is taken; and the same for presence bits.
    template <typename T>
    static void moveValues(TChunks<T>& from, size_t count, TChunks<T>& into, size_t first);
    static void moveBits(TChunks<quint64>& from, size_t count, TChunks<quint64>& into, size_t first);

    std::vector<Column> columns_;
    int rows_ = 0;
};
