// The records of a dataset in their order: putting one in or taking one out anywhere keeps
// the order of all the others, across the chunks they are held in.

#include "platform/data/TRecords.h"

#include <QtTest>

class tst_TRecords : public QObject {
    Q_OBJECT

    // The Row of every record, in order.
    static QList<int> rows(const TRecords& records)
    {
        QList<int> out;
        for (size_t i = 0; i < records.Size(); ++i)
            out << records[i].Row;
        return out;
    }

private slots:
    void insertAndEraseKeepTheOrder_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("at");
        QTest::newRow("first of one chunk") << 10 << 0;
        QTest::newRow("after the last") << 10 << 10;
        QTest::newRow("a full chunk, its end") << 4096 << 4096;
        QTest::newRow("among three chunks") << 9000 << 4095;
        QTest::newRow("first of three chunks") << 9000 << 0;
    }
    void insertAndEraseKeepTheOrder()
    {
        QFETCH(int, count);
        QFETCH(int, at);
        TRecords records;
        QList<int> expected;
        for (int i = 0; i < count; ++i) {
            TRecord record;
            record.Row = i;
            records.Append(record);
            expected << i;
        }
        TRecord added;
        added.Row = -7;
        records.Insert(static_cast<size_t>(at), added);
        expected.insert(at, -7);
        QCOMPARE(records.Size(), static_cast<size_t>(count + 1));
        QCOMPARE(rows(records), expected);

        records.Erase(static_cast<size_t>(at));
        expected.removeAt(at);
        records.Erase(0);
        expected.removeAt(0);
        QCOMPARE(rows(records), expected);

        records.Truncate(records.Size() / 2);
        QCOMPARE(rows(records), expected.mid(0, expected.size() / 2));
        records.Clear();
        QCOMPARE(records.Size(), size_t(0));
    }
};

QTEST_GUILESS_MAIN(tst_TRecords)
#include "tst_TRecords.moc"
