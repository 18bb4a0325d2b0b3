#pragma once

#include "platform/TFieldDef.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

// Rows as read from a result, kept compactly column by column: integers, decimals, dates,
// times, booleans and floats as one 64-bit word each, texts, blobs and timestamps as Qt
// values, and a null flag per value. Rows are only ever appended; a row is read back as
// QVariants in the form TFieldDef.h describes.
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
    void Append(TRowStore&& other);

    QVariant Value(int row, int column) const;
    bool IsNull(int row, int column) const { return columns_[static_cast<size_t>(column)].nulls[static_cast<size_t>(row)] != 0; }
    QVector<QVariant> Row(int row) const;
    // The date held at (row, column) is date (false for null or another type).
    bool DateEquals(int row, int column, const QDate& date) const;

private:
    // Values in fixed-size chunks, so that growing never moves what is held.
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

    private:
        std::vector<std::unique_ptr<T[]>> chunks_;
    };

    enum class Kind : unsigned char { Word, Double, Date, Time, Bool, Text, Bytes, Stamp };
    struct Column {
        Kind kind = Kind::Word;
        bool wide = false;  // a Word column holding qint64 rather than int
        Chunked<qint64> words;
        Chunked<unsigned char> nulls;  // 1 for null
        std::vector<QString> texts;
        std::vector<QByteArray> bytes;
        std::vector<QDateTime> stamps;
    };

    void appendValue(Column& column, size_t row, const QVariant& value);

    std::vector<Column> columns_;
    int rows_ = 0;
};
