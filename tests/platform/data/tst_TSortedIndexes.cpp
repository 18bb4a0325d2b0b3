// The sorted record indexes of a dataset (rows shown, rows with a pending change): each
// sequence of operations a dataset makes is run on them and on a plain sorted vector side
// by side, and what they answer must agree after every operation (the answers the dataset
// reads: positions, values at positions, neighbours) and after every step (everything).

#include "platform/data/TSortedIndexes.h"

#include <QtTest>
#include <algorithm>
#include <limits>
#include <random>
#include <vector>

namespace {

// The plain reference: a std::vector kept sorted.
struct Reference {
    std::vector<int> values;

    int rank(int value) const
    {
        return static_cast<int>(std::lower_bound(values.begin(), values.end(), value) - values.begin());
    }
    bool holds(int value) const { return std::binary_search(values.begin(), values.end(), value); }
    int firstFrom(int value) const
    {
        const auto at = std::lower_bound(values.begin(), values.end(), value);
        return at == values.end() ? -1 : *at;
    }
    int lastUpTo(int value) const
    {
        const auto above = std::upper_bound(values.begin(), values.end(), value);
        return above == values.begin() ? -1 : *(above - 1);
    }
};

} // namespace

class tst_TSortedIndexes : public QObject {
    Q_OBJECT

    // Everything the set answers, against the reference.
    static void compareAll(const TSortedIndexes& set, const Reference& ref, const QString& step)
    {
        const QByteArray where = step.toUtf8();
        QVERIFY2(set.Size() == static_cast<int>(ref.values.size()), where.constData());
        QVERIFY2(set.Empty() == ref.values.empty(), where.constData());
        QVERIFY2(std::vector<int>(set.begin(), set.end()) == ref.values, where.constData());
        for (int p = 0; p < set.Size(); ++p) {
            const int v = ref.values[static_cast<size_t>(p)];
            QVERIFY2(set.At(p) == v, where.constData());
            QVERIFY2(set.Position(v) == p && set.Rank(v) == p, where.constData());
            QVERIFY2(set.FirstFrom(v) == v && set.LastUpTo(v) == v, where.constData());
            // Between two values held, and around the ends.
            for (const int probe : {v - 1, v + 1}) {
                if (ref.holds(probe))
                    continue;
                QVERIFY2(set.Position(probe) == -1, where.constData());
                QVERIFY2(set.Rank(probe) == ref.rank(probe), where.constData());
                QVERIFY2(set.FirstFrom(probe) == ref.firstFrom(probe), where.constData());
                QVERIFY2(set.LastUpTo(probe) == ref.lastUpTo(probe), where.constData());
            }
        }
        QVERIFY2(set.FirstFrom(-1) == ref.firstFrom(-1) && set.LastUpTo(-1) == -1, where.constData());
        QVERIFY2(set.LastUpTo(std::numeric_limits<int>::max()) == ref.lastUpTo(std::numeric_limits<int>::max()),
                 where.constData());
    }

    // Takes out the value at position, as a dataset does when its current row leaves the
    // rows shown, and reads the row that becomes current: the one now at that position,
    // else the one before it. The reference is cut once for the whole run (`before` is it
    // as the run began), so that long runs stay quick to check.
    static bool eraseAtChecked(TSortedIndexes& set, const std::vector<int>& before, int position, int erasedSoFar,
                               bool fromTheEnd)
    {
        set.EraseAt(position);
        const int left = static_cast<int>(before.size()) - erasedSoFar - 1;
        if (left == 0)
            return set.Empty();
        if (fromTheEnd)
            return set.At(position - 1) == before[static_cast<size_t>(position - 1)];
        if (position < left)
            return set.At(position) == before[static_cast<size_t>(position + erasedSoFar + 1)];
        return set.At(position - 1) == before[static_cast<size_t>(position - 1)];
    }

private slots:
    // Steps (numbers are values unless said):
    //   append <count> <gap> [<first>]  values after the last one (or from first), gap apart
    //   insert <first> <count> <stride> each value put in at its place (some may be held)
    //   eraseAt <position> <count>      the value at position taken out count times; a
    //                                   negative position counts from the end (-1: last)
    //   erase <first> <count> <stride>  each value taken out (some may not be held)
    //   record+ <index>                 a record put in at index: values from it move up
    //   record- <index>                 the record at index taken out: it leaves, those
    //                                   after it move down
    //   renumber <stride>               after a save: the multiples of stride leave and the
    //                                   others move down over them
    //   random <count> <seed>           a mix of puts, takes and record moves
    //   clear
    void operationsAgreeWithASortedVector_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("one chunk, around its ends")
            << QStringList{"append 10 2", "insert 0 3 1", "insert 19 3 1", "eraseAt 0 2", "eraseAt -1 2",
                           "erase 4 3 2", "erase 5 2 1", "clear", "insert 7 1 1", "append 3 1"};
        QTest::newRow("every row of a day deleted from the first, 100,000")
            << QStringList{"append 100000 1 250000", "eraseAt 0 100000", "append 3 1 400000"};
        QTest::newRow("deleted from the last on") << QStringList{"append 20000 3", "eraseAt -1 20000"};
        QTest::newRow("deleted in the middle, one place") << QStringList{"append 50000 2", "eraseAt 25000 20000"};
        QTest::newRow("deleted from the first, then read at the end")
            << QStringList{"append 30000 1", "eraseAt 0 100", "eraseAt -1 100", "eraseAt 0 5000", "eraseAt -3 5"};
        QTest::newRow("put in before the first, one by one")
            << QStringList{"append 2000 1 100000", "insert 99995 20000 -5", "eraseAt 0 3000"};
        QTest::newRow("put in at one place until chunks split")
            << QStringList{"append 4000 4", "insert 8001 3000 1", "insert 1 2000 4", "erase 8001 3000 1"};
        QTest::newRow("sparse deletions merge chunks")
            << QStringList{"append 30000 1", "erase 0 10000 3", "erase 1 15000 2", "eraseAt 100 5000",
                           "insert 0 30000 7", "erase 0 60000 1"};
        QTest::newRow("records put in and taken out")
            << QStringList{"append 6000 2", "record+ 100", "record+ 0", "record- 50", "record- 11999", "record+ 12001",
                           "record+ 5001", "record- 0", "insert 5001 1 1", "record- 5001"};
        QTest::newRow("renumbered after a save") << QStringList{"append 20000 1", "renumber 7", "renumber 2", "renumber 1"};
        QTest::newRow("mixed, small range") << QStringList{"random 20000 7"};
        QTest::newRow("mixed, over many chunks") << QStringList{"append 40000 3", "random 30000 11", "renumber 5"};
        QTest::newRow("cleared and used again")
            << QStringList{"append 5000 1", "clear", "append 5000 2 9", "eraseAt 0 2500", "clear", "insert 3 10 3"};
    }
    void operationsAgreeWithASortedVector()
    {
        QFETCH(QStringList, steps);
        TSortedIndexes set;
        Reference ref;
        for (const QString& step : steps) {
            const QStringList words = step.split(QLatin1Char(' '));
            const QString op = words[0];
            const auto arg = [&](int i) { return words.value(i).toInt(); };
            const QByteArray where = step.toUtf8();

            if (op == QLatin1String("append")) {
                int value = words.size() > 3 ? arg(3) : ref.values.empty() ? 0 : ref.values.back() + arg(2);
                for (int k = 0; k < arg(1); ++k, value += arg(2)) {
                    set.Append(value);
                    ref.values.push_back(value);
                }
            } else if (op == QLatin1String("insert")) {
                for (int k = 0, value = arg(1); k < arg(2); ++k, value += arg(3)) {
                    const int expected = ref.rank(value);
                    if (!ref.holds(value))
                        ref.values.insert(ref.values.begin() + expected, value);
                    QVERIFY2(set.Insert(value) == expected, where.constData());
                }
            } else if (op == QLatin1String("eraseAt")) {
                const std::vector<int> before = ref.values;
                const bool fromTheEnd = arg(1) < 0;
                for (int k = 0; k < arg(2); ++k) {
                    const int position = fromTheEnd ? set.Size() + arg(1) : arg(1);
                    QVERIFY2(eraseAtChecked(set, before, position, k, fromTheEnd), where.constData());
                }
                const int first = fromTheEnd ? static_cast<int>(before.size()) + arg(1) - arg(2) + 1 : arg(1);
                ref.values.erase(ref.values.begin() + first, ref.values.begin() + first + arg(2));
            } else if (op == QLatin1String("erase")) {
                for (int k = 0, value = arg(1); k < arg(2); ++k, value += arg(3)) {
                    const bool held = ref.holds(value);
                    if (held)
                        ref.values.erase(ref.values.begin() + ref.rank(value));
                    QVERIFY2(set.Erase(value) == held, where.constData());
                }
            } else if (op == QLatin1String("record+") || op == QLatin1String("record-")) {
                const int index = arg(1);
                if (op == QLatin1String("record+")) {
                    set.Shift(index, 1);
                } else {
                    set.Erase(index);
                    set.Shift(index + 1, -1);
                    if (ref.holds(index))
                        ref.values.erase(ref.values.begin() + ref.rank(index));
                }
                for (int& value : ref.values)
                    if (value >= index)
                        value += op == QLatin1String("record+") ? 1 : -1;
            } else if (op == QLatin1String("renumber")) {
                const int stride = arg(1);
                const auto renumbered = [stride](int v) { return v % stride == 0 ? -1 : v - (v + stride - 1) / stride; };
                set.Rewrite(renumbered);
                std::vector<int> kept;
                for (const int v : ref.values)
                    if (renumbered(v) >= 0)
                        kept.push_back(renumbered(v));
                ref.values = kept;
            } else if (op == QLatin1String("random")) {
                std::mt19937 random(static_cast<unsigned>(arg(2)));
                const int range = std::max(64, static_cast<int>(ref.values.size()) * 2);
                for (int k = 0; k < arg(1); ++k) {
                    const int value = static_cast<int>(random() % static_cast<unsigned>(range));
                    switch (random() % 4) {
                    case 0:
                    case 1: {
                        const int expected = ref.rank(value);
                        if (!ref.holds(value))
                            ref.values.insert(ref.values.begin() + expected, value);
                        QVERIFY2(set.Insert(value) == expected, where.constData());
                        break;
                    }
                    case 2: {
                        if (ref.values.empty())
                            break;
                        const int position = static_cast<int>(random() % ref.values.size());
                        set.EraseAt(position);
                        ref.values.erase(ref.values.begin() + position);
                        if (position < set.Size())
                            QVERIFY2(set.At(position) == ref.values[static_cast<size_t>(position)], where.constData());
                        break;
                    }
                    default: {
                        const bool held = ref.holds(value);
                        if (held)
                            ref.values.erase(ref.values.begin() + ref.rank(value));
                        QVERIFY2(set.Erase(value) == held, where.constData());
                        QVERIFY2(set.Rank(value) == ref.rank(value), where.constData());
                    }
                    }
                }
            } else if (op == QLatin1String("clear")) {
                set.Clear();
                ref.values.clear();
            } else {
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            }
            compareAll(set, ref, step);
            if (QTest::currentTestFailed())
                return;
        }
    }
};

QTEST_GUILESS_MAIN(tst_TSortedIndexes)
#include "tst_TSortedIndexes.moc"
