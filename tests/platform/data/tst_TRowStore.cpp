// The compact store of rows as read: every column type keeps its values and nulls, also
// across the chunks it grows by and when packets are appended.

#include "platform/data/TRowStore.h"

#include <QtTest>

class tst_TRowStore : public QObject {
    Q_OBJECT

private slots:
    void keepsEachTypesValues_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        // Written as -2147483647 - 1 because the literal 2147483648 does not fit in int, so
        // -2147483648 would not be an int; this gives the smallest int.
        QTest::newRow("integer") << int(TFieldType::ftInteger) << QVariant(-2147483647 - 1);
        QTest::newRow("smallint") << int(TFieldType::ftSmallint) << QVariant(-5);
        // 2 to the 62nd does not fit in 32 bits, so it checks that the large-integer column keeps
        // all 64 bits.
        QTest::newRow("largeint") << int(TFieldType::ftLargeint) << QVariant(qint64(1) << 62);
        QTest::newRow("decimal") << int(TFieldType::ftFMTBcd) << QVariant(qint64(-123456789012345));
        QTest::newRow("float") << int(TFieldType::ftFloat) << QVariant(0.1);
        QTest::newRow("date") << int(TFieldType::ftDate) << QVariant(QDate(1899, 12, 30));
        QTest::newRow("time") << int(TFieldType::ftTime) << QVariant(QTime(23, 59, 59, 999));
        QTest::newRow("timestamp") << int(TFieldType::ftTimeStamp) << QVariant(QDateTime(QDate(2023, 3, 1), QTime(8, 0)));
        QTest::newRow("text") << int(TFieldType::ftString) << QVariant(QStringLiteral("Compañía"));
        QTest::newRow("memo") << int(TFieldType::ftMemo) << QVariant(QStringLiteral("línea 1\r\nlínea 2"));
        // Given its length, so the leading zero byte is kept rather than ending the array.
        QTest::newRow("blob") << int(TFieldType::ftBlob) << QVariant(QByteArray("\0\xff", 2));
        QTest::newRow("boolean") << int(TFieldType::ftBoolean) << QVariant(true);
    }
    void keepsEachTypesValues()
    {
        QFETCH(int, type);
        QFETCH(QVariant, value);
        const QList<TFieldDef> columns{{QStringLiteral("N"), TFieldType::ftInteger, 0, 0, false},
                                       {QStringLiteral("V"), static_cast<TFieldType>(type), 4, 15, false}};
        // Rows 0..9999: the value on even rows, null on odd ones; in two appended parts.
        TRowStore store(columns);
        TRowStore more(columns);
        for (int i = 0; i < 10000; ++i)
            (i < 5000 ? store : more).AppendRow({i, i % 2 ? QVariant() : value});
        store.Append(std::move(more));
        QCOMPARE(store.RowCount(), 10000);
        QCOMPARE(more.RowCount(), 0);
        // The checked rows lie on each side of 4096 and 8192 and of row 5000, where the two parts
        // join.
        for (int i : {0, 1, 4095, 4096, 4999, 5000, 8191, 8192, 9999}) {
            QCOMPARE(store.Value(i, 0), QVariant(i));
            QCOMPARE(store.IsNull(i, 1), i % 2 == 1);
            QCOMPARE(store.Value(i, 1), i % 2 ? QVariant() : value);
            // A null must read back as an invalid QVariant, not as a null of the column's type.
            QCOMPARE(store.Value(i, 1).typeId(), i % 2 ? QMetaType::UnknownType : value.typeId());
        }
        QCOMPARE(store.Row(4096), (QVector<QVariant>{4096, value}));
    }

    // A row written value by value reads back as the same row given whole; a column that
    // got no value in it is null.
    void rowWrittenValueByValue()
    {
        const QList<TFieldDef> columns{{QStringLiteral("I"), TFieldType::ftInteger, 0, 0, false},
                                       {QStringLiteral("N"), TFieldType::ftFMTBcd, 4, 15, false},
                                       {QStringLiteral("F"), TFieldType::ftFloat, 0, 0, false},
                                       {QStringLiteral("D"), TFieldType::ftDate, 0, 0, false},
                                       {QStringLiteral("T"), TFieldType::ftTime, 0, 0, false},
                                       {QStringLiteral("L"), TFieldType::ftBoolean, 0, 0, false},
                                       {QStringLiteral("S"), TFieldType::ftString, 10, 0, false},
                                       {QStringLiteral("B"), TFieldType::ftBlob, 0, 0, false},
                                       {QStringLiteral("TS"), TFieldType::ftTimeStamp, 0, 0, false}};
        const QDateTime stamp(QDate(2023, 3, 1), QTime(8, 15));
        TRowStore store(columns);
        store.SetWord(0, -7);
        store.SetWord(1, 123456789012345);
        store.SetDouble(2, 0.1);
        store.SetWord(3, QDate(2023, 3, 1).toJulianDay());
        store.SetWord(4, QTime(12, 30).msecsSinceStartOfDay());
        store.SetWord(5, 1);
        store.SetText(6, QStringLiteral("Año"));
        store.SetBytes(7, QByteArray("\0\1", 2));
        store.SetStamp(8, stamp);
        // EndRow closes the first row; the Set calls that follow fill the second row.
        store.EndRow();
        // In the second row only columns 0 and 6 are set; every other column gets no value, so it
        // reads as null.
        store.SetNull(0);
        store.SetText(6, QString());
        store.EndRow();
        QCOMPARE(store.Row(0), (QVector<QVariant>{-7, qint64(123456789012345), 0.1, QDate(2023, 3, 1), QTime(12, 30), true,
                                                  QStringLiteral("Año"), QByteArray("\0\1", 2), stamp}));
        for (int column = 0; column < columns.size(); ++column)
            QCOMPARE(store.IsNull(1, column), column != 6);
        // An empty text is stored as a value, not as null, and reads back as an empty QString.
        QCOMPARE(store.Value(1, 6), QVariant(QString()));
    }

    // A second part appended after a first part that ends inside a chunk, larger than one
    // chunk of null bits (262,144 rows), comes over whole.
    void appendTakesOverEveryChunk()
    {
        const QList<TFieldDef> columns{{QStringLiteral("N"), TFieldType::ftInteger, 0, 0, false},
                                       {QStringLiteral("S"), TFieldType::ftString, 10, 0, false}};
        TRowStore store(columns);
        TRowStore more(columns);
        // The first part has 1000 rows and ends inside its first chunk, so the appended rows do
        // not start on a chunk boundary.
        const int first = 1000;
        const int total = 300000;
        for (int i = 0; i < total; ++i)
            (i < first ? store : more).AppendRow({i % 7 ? QVariant(i) : QVariant(), i % 1000 ? QVariant() : QVariant(QString::number(i))});
        store.Append(std::move(more));
        QCOMPARE(store.RowCount(), total);
        // 5095 and 5096 are rows 4095 and 4096 of the second part, shifted by the first 1000 rows;
        // 263144 is likewise row 262144 of the second part.
        for (int i : {0, 999, 1000, 4095, 4096, 5095, 5096, 262143, 262144, 263144, 299999}) {
            QCOMPARE(store.Value(i, 0), i % 7 ? QVariant(i) : QVariant());
            QCOMPARE(store.Value(i, 1), i % 1000 ? QVariant() : QVariant(QString::number(i)));
        }
    }

    void datesCompareWithoutConversion()
    {
        TRowStore store({{QStringLiteral("D"), TFieldType::ftDate, 0, 0, false}});
        store.AppendRow({QDate(2023, 3, 1)});
        store.AppendRow({QVariant()});
        QVERIFY(store.DateEquals(0, 0, QDate(2023, 3, 1)));
        QVERIFY(!store.DateEquals(0, 0, QDate(2023, 3, 2)));
        // A null date is not equal even to an invalid QDate.
        QVERIFY(!store.DateEquals(1, 0, QDate()));
    }
};

QTEST_GUILESS_MAIN(tst_TRowStore)
#include "tst_TRowStore.moc"
