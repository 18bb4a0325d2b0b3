// The in-memory side of a dataset: fields, cursor, filter, locate and the guarded row
// operations with their error events, over rows served from memory.

#include "platform/data/EDatabaseError.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TDateField.h"
#include "platform/data/TFMTBCDField.h"
#include "platform/data/TIntegerField.h"
#include "platform/system/EAbort.h"
#include "platform/system/ShortDate.h"
#include "support/ErrorOf.h"

#include <QSignalSpy>
#include <QtTest>
#include <limits>

namespace {

// A dataset over a fixed set of rows: the closing-adjustment columns.
class MemoryDataSet : public TDataSet {
public:
    using TDataSet::TDataSet;

    // Each row holds values in the column order OpenData declares: id, start date, end date, then
    // the two decimals as counts of ten-thousandths. OpenData copies these rows on every open, so
    // any change to them takes effect at the next Open.
    std::vector<QVector<QVariant>> rows;
    bool readOnly = false;

    // When readOnly is set, Edit is refused with "Cannot modify a read-only dataset" before any
    // error event is raised.
    bool CanModify() const override { return !readOnly; }

protected:
    // Each column entry gives a name, a type, two numbers and a required flag. As DecimalDataSet
    // shows, the two numbers are the scale and then the precision, so AJCI_PORC holds 15 digits
    // with 4 of them decimals. Only AJCI_ID is required; a dataset opened without field components
    // copies that flag into its own field.
    TDataPacket OpenData() override
    {
        TDataPacket packet;
        packet.FieldDefs = {
            {QStringLiteral("AJCI_ID"), TFieldType::ftInteger, 0, 0, true},
            {QStringLiteral("AJCI_FECINI"), TFieldType::ftDate, 0, 0, false},
            {QStringLiteral("AJCI_FECFIN"), TFieldType::ftDate, 0, 0, false},
            {QStringLiteral("AJCI_PORC"), TFieldType::ftFMTBcd, 4, 15, false},
            {QStringLiteral("AJCI_FACTOR"), TFieldType::ftFMTBcd, 4, 15, false},
        };
        // The columns are set before any row is appended, so that each row is laid against the
        // five definitions.
        packet.Rows.SetColumns(packet.FieldDefs);
        for (const QVector<QVariant>& row : rows)
            packet.Rows.AppendRow(row);
        return packet;
    }
};

// The rows alternate between these two dates, so a filter on day1 shows ids 1 and 3 and a filter
// on day2 shows ids 2 and 4.
const QDate day1(2023, 3, 1);
const QDate day2(2023, 3, 2);

// One decimal column V with `scale` decimals of `precision` digits and no rows.
class DecimalDataSet : public TDataSet {
public:
    using TDataSet::TDataSet;
    // OpenData reads both numbers, so a test must set them before Open for them to apply.
    int scale = 4;
    int precision = 18;

protected:
    TDataPacket OpenData() override
    {
        TDataPacket packet;
        // No rows are served; a test calls Insert to get a row it can write to.
        packet.FieldDefs = {{QStringLiteral("V"), TFieldType::ftFMTBcd, scale, precision, false}};
        return packet;
    }
};

// The start and end dates are the same. porc is given in ten-thousandths, so 190000 reads as 19
// and 50000 as 5. The factor is always 8000, which is 0.8.
QVector<QVariant> row(int id, const QDate& date, qint64 porc)
{
    return {id, date, date, porc, qint64(8000)};
}

// A form owning a dataset and its five field components, as the window holds them.
struct Form {
    // The owner holds the dataset and the five fields as siblings, so the dataset owns no
    // components and the owner holds six.
    TComponent owner;
    MemoryDataSet* data = new MemoryDataSet(&owner);
    TIntegerField* id = new TIntegerField(&owner);
    TDateField* fecIni = new TDateField(&owner);
    TDateField* fecFin = new TDateField(&owner);
    TFMTBCDField* porc = new TFMTBCDField(&owner);
    TFMTBCDField* factor = new TFMTBCDField(&owner);

    // Each field is attached by FieldName before any Open. A name that matches no column stops the
    // open, and id->Required makes a Post with a null id fail.
    Form()
    {
        data->Name = QStringLiteral("CAjuste");
        id->FieldName = QStringLiteral("AJCI_ID");
        id->Required = true;
        fecIni->FieldName = QStringLiteral("AJCI_FECINI");
        fecIni->DisplayLabel = QStringLiteral("F.Desde");
        fecFin->FieldName = QStringLiteral("AJCI_FECFIN");
        porc->FieldName = QStringLiteral("AJCI_PORC");
        factor->FieldName = QStringLiteral("AJCI_FACTOR");
        for (TField* f : std::initializer_list<TField*>{id, fecIni, fecFin, porc, factor})
            f->SetDataSet(data);
        data->rows = {row(1, day1, 0), row(2, day2, 50000), row(3, day1, 190000), row(4, day2, 190000)};
    }
    // The body runs before the members are destroyed, so owner is still alive while the fields and
    // then the dataset are deleted here.
    ~Form()
    {
        for (TField* f : std::initializer_list<TField*>{id, fecIni, fecFin, porc, factor})
            delete f;
        delete data;
    }
    // This builds the only filter form the dataset accepts: the date field, "=", and the date text
    // in single quotes. QuotedStr doubles any quote found inside the text.
    QString filterFor(const QDate& date) const { return QStringLiteral("AJCI_FECINI = ") + QuotedStr(DateToStr(date)); }
    // The walk moves the cursor and leaves it at Eof. Any test that reads the current row must
    // therefore do so before calling this.
    QList<int> shownIds()
    {
        QList<int> ids;
        for (data->First(); !data->Eof(); data->Next())
            ids << id->AsInteger();
        return ids;
    }
};

// What a control knows of the rows shown when it follows the data source's notices alone:
// the AJCI_ID of each row, taken in when a row comes, dropped when it goes, read again
// when the current row changes and all anew when the rows are replaced.
struct Mirror {
    // data and id are read on every notice. ids is 0-based while record numbers are 1-based, so
    // record n sits at index n-1.
    TDataSet* data;
    TField* id;
    QList<QVariant> ids;
    // This counts DataSetChanged notices only, that is, how many times the whole list was rebuilt.
    int replaced = 0;
    // Each connection uses this object as its context. Qt removes a connection when its context
    // object is destroyed, so no lambda can run after the mirror is gone.
    QObject listening;  // the connections end with the mirror

    Mirror(TDataSource& source, TField* idField) : data(source.DataSet()), id(idField)
    {
        QObject::connect(&source, &TDataSource::DataSetChanged, &listening, [this] {
            ids = Actual();
            ++replaced;
        });
        // first is the 1-based record number of the first new row. For example, first=2 and
        // count=1 inserts ShownValue(2) at index 1, ahead of the entry that used to be record 2.
        QObject::connect(&source, &TDataSource::RowsInserted, &listening, [this](int first, int count) {
            for (int k = 0; k < count; ++k)
                ids.insert(first - 1 + k, data->ShownValue(first + k, id));
        });
        // With first=3 and count=1, the entry at index 2 is dropped and the later entries shift
        // down.
        QObject::connect(&source, &TDataSource::RowsRemoved, &listening,
                         [this](int first, int count) { ids.remove(first - 1, count); });
        // Only the current row is read again. A RecNo of 0 or less means there is no current row,
        // so there is nothing to update.
        QObject::connect(&source, &TDataSource::RecordChanged, &listening, [this](TField*) {
            if (data->RecNo() > 0)
                ids[data->RecNo() - 1] = data->ShownValue(data->RecNo(), id);
        });
    }
    // This reads every shown row afresh through ShownValue. It is the reference that the
    // incrementally kept ids must equal after each step.
    QList<QVariant> Actual() const
    {
        QList<QVariant> shown;
        for (int recNo = 1; recNo <= data->RecordCount(); ++recNo)
            shown << data->ShownValue(recNo, id);
        return shown;
    }
};

} // namespace

class tst_TDataSet : public QObject {
    Q_OBJECT

private slots:
    // The lookup by "ajci_porc" shows that FieldByName ignores case. DisplayName returns the label
    // when one is set and otherwise falls back to FieldName. The first row's porc of 0 reads as
    // Currency 0. Detaching a field while the dataset is open raises an error.
    void fieldComponentsStayWithTheirOwner()
    {
        Form form;
        form.data->Open();
        QCOMPARE(form.data->FieldCount(), 5);
        QCOMPARE(form.data->Fields(1), form.fecIni);
        QCOMPARE(form.data->FieldByName(QStringLiteral("ajci_porc")), form.porc);
        QCOMPARE(form.data->ComponentCount(), 0);
        QCOMPARE(form.owner.ComponentCount(), 6);
        QCOMPARE(form.fecIni->DisplayName(), QStringLiteral("F.Desde"));
        QCOMPARE(form.id->DisplayName(), QStringLiteral("AJCI_ID"));
        QCOMPARE(form.porc->AsCurrency(), Currency(0.0));
        QCOMPARE(errorOf([&] { form.fecIni->SetDataSet(nullptr); }),
                 QStringLiteral("Cannot perform this operation on an open dataset"));
    }

    // With no field components, Open creates one field per column. These fields are components of
    // neither the dataset nor the owner, which holds only the dataset. Close removes them,
    // bringing FieldCount back to 0. The value 12345 reads as 1.2345.
    void withoutFieldComponentsFieldsComeFromTheColumns()
    {
        TComponent owner;
        MemoryDataSet data(&owner);
        data.rows = {row(7, day1, 12345)};
        data.Open();
        QCOMPARE(data.FieldCount(), 5);
        QCOMPARE(data.ComponentCount(), 0);
        QCOMPARE(owner.ComponentCount(), 1);
        QVERIFY(data.Fields(0)->Required);
        QCOMPARE(data.Fields(0)->AsInteger(), 7);
        QCOMPARE(data.Fields(3)->DataType(), TFieldType::ftFMTBcd);
        QCOMPARE(data.Fields(3)->AsCurrency(), Currency::FromUnits(12345));
        data.Close();
        QCOMPARE(data.FieldCount(), 0);
    }

    // The open is refused as a whole, and the dataset stays closed.
    void fieldComponentWithoutColumnStopsTheOpen()
    {
        Form form;
        form.factor->FieldName = QStringLiteral("AJCI_OTRO");
        QCOMPARE(errorOf([&] { form.data->Open(); }), QStringLiteral("Field 'AJCI_OTRO' not found"));
        QVERIFY(!form.data->Active());
    }

    // The value is written into a column with the given scale, and "units" is the expected count
    // of ten-thousandths. For example, "0.123450" at scale 6 is 1234.50 ten-thousandths, which
    // rounds up to 1235, and -0.12345 rounds away from zero to -1235. 0.800049 is 8000.49, which
    // rounds down to 8000, and the whole number 19 becomes 190000.
    void currencyRoundsToTenThousandths_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("units");
        QTest::newRow("four decimals kept") << 4 << QVariant(QStringLiteral("19.1234")) << qint64(191234);
        QTest::newRow("half rounds up") << 6 << QVariant(QStringLiteral("0.123450")) << qint64(1235);
        QTest::newRow("below half rounds down") << 6 << QVariant(QStringLiteral("0.123449")) << qint64(1234);
        QTest::newRow("negative half away from zero") << 6 << QVariant(QStringLiteral("-0.12345")) << qint64(-1235);
        QTest::newRow("double with more decimals") << 6 << QVariant(0.800049) << qint64(8000);
        QTest::newRow("whole number") << 2 << QVariant(19) << qint64(190000);
        QTest::newRow("empty reads 0") << 4 << QVariant() << qint64(0);
    }
    // Insert comes first because a field accepts values only in edit or insert state. The scale is
    // set before Open because OpenData reads it.
    void currencyRoundsToTenThousandths()
    {
        QFETCH(int, scale);
        QFETCH(QVariant, value);
        QFETCH(qint64, units);
        DecimalDataSet data;
        data.scale = scale;
        data.Open();
        data.Insert();
        data.Fields(0)->SetValue(value);
        QCOMPARE(data.Fields(0)->AsCurrency().Units(), units);
    }

    // A value the field's digits cannot hold is refused with the conversion error, however
    // long its text: never stored as another number. Digits past the scale round.
    void decimalFieldRefusesWhatItCannotHold_data()
    {
        // A row expecting -1 is one whose value must be refused.
        QTest::addColumn<int>("precision");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("units");  // -1: refused
        // With precision 15 and scale 4, the largest value is 99999999999.9999, which is
        // 999999999999999 ten-thousandths. "99999999999.99995" rounds up to 100000000000 and is
        // therefore refused. Decimals beyond the fourth round and do not count against the
        // precision, and neither do leading zeros: "000…1.5" stores 15000.
        const qint64 refused = -1;
        const auto text = [](const char* t) { return QVariant(QString::fromLatin1(t)); };
        // 15 digits, 4 of them decimals: 11 before the point.
        QTest::newRow("15,4: largest") << 15 << text("99999999999.9999") << qint64(999999999999999);
        QTest::newRow("15,4: smallest") << 15 << text("-99999999999.9999") << qint64(-999999999999999);
        QTest::newRow("15,4: 12 digits before the point") << 15 << text("100000000000") << refused;
        QTest::newRow("15,4: rounds past the largest") << 15 << text("99999999999.99995") << refused;
        QTest::newRow("15,4: rounds down to the largest") << 15 << text("99999999999.99994999") << qint64(999999999999999);
        QTest::newRow("15,4: 19 digits") << 15 << text("9223372036854775807") << refused;
        QTest::newRow("15,4: 20 digits") << 15 << text("18446744073709551616") << refused;
        QTest::newRow("15,4: 35 digits") << 15 << text("34028236692093846346337460743176822") << refused;
        QTest::newRow("15,4: 36 digits") << 15 << text("340282366920938463463374607431768211") << refused;
        QTest::newRow("15,4: 39 digits, 2^128")
            << 15 << text("340282366920938463463374607431768211456") << refused;
        QTest::newRow("15,4: 60 digits") << 15 << QVariant(QString(60, u'9')) << refused;
        QTest::newRow("15,4: 60 decimals")
            << 15 << QVariant(QStringLiteral("0.8") + QString(58, u'0') + u'1') << qint64(8000);
        QTest::newRow("15,4: 60 leading zeros") << 15 << QVariant(QString(60, u'0') + QStringLiteral("1.5"))
                                               << qint64(15000);
        QTest::newRow("15,4: negative, 40 digits") << 15 << QVariant(u'-' + QString(40, u'7')) << refused;
        // An integer is scaled by 10^4 before the check. 100000000000 has 12 digits before the
        // point, one more than the 11 allowed.
        QTest::newRow("15,4: integer too large") << 15 << QVariant(qint64(100000000000)) << refused;
        QTest::newRow("15,4: largest 64-bit integer")
            << 15 << QVariant(std::numeric_limits<qint64>::max()) << refused;
        QTest::newRow("15,4: largest unsigned 64-bit integer")
            << 15 << QVariant(std::numeric_limits<quint64>::max()) << refused;
        QTest::newRow("15,4: double too large") << 15 << QVariant(1e30) << refused;
        QTest::newRow("15,4: currency too large")
            << 15 << QVariant::fromValue(Currency::FromUnits(std::numeric_limits<qint64>::max())) << refused;
        // With more digits than 64 bits hold, the count's range is the limit.
        QTest::newRow("64-bit: largest") << 19 << text("922337203685477.5807") << std::numeric_limits<qint64>::max();
        // With precision 19 the digit limit is 15 before the point, but the 64-bit count runs out
        // first. 922337203685477.5807 is exactly the largest qint64 in ten-thousandths, so the
        // next value up is refused.
        QTest::newRow("64-bit: smallest") << 19 << text("-922337203685477.5808") << std::numeric_limits<qint64>::min();
        QTest::newRow("64-bit: one past the largest") << 19 << text("922337203685477.5808") << refused;
        QTest::newRow("64-bit: one past the smallest") << 19 << text("-922337203685477.5809") << refused;
        QTest::newRow("64-bit: rounds past the largest") << 19 << text("922337203685477.58075") << refused;
        // Scaling the largest qint64 by 10^4 overflows, so it is refused. A Currency already
        // counts ten-thousandths and is stored unscaled, so its largest value fits.
        QTest::newRow("64-bit: largest integer, scaled") << 19 << QVariant(std::numeric_limits<qint64>::max())
                                                         << refused;
        QTest::newRow("64-bit: currency at its largest")
            << 19 << QVariant::fromValue(Currency::FromUnits(std::numeric_limits<qint64>::max()))
            << std::numeric_limits<qint64>::max();
        QTest::newRow("128-bit: 2^127 - 1") << 19 << text("170141183460469231731687303715884105727") << refused;
        QTest::newRow("128-bit: 2^127") << 19 << text("170141183460469231731687303715884105728") << refused;
        QTest::newRow("128-bit: 2^127 / 10^4") << 19 << text("17014118346046923173168730371588410.5728")
                                              << refused;
    }
    // The field was null after Insert. A refused value must leave it null and raise the conversion
    // error. For text values the message quotes the text exactly as given.
    void decimalFieldRefusesWhatItCannotHold()
    {
        QFETCH(int, precision);
        QFETCH(QVariant, value);
        QFETCH(qint64, units);
        TComponent owner;
        DecimalDataSet data(&owner);
        data.precision = precision;
        data.Open();
        data.Insert();
        TField* field = data.Fields(0);
        const QString error = errorOf([&] { field->SetValue(value); });
        if (units == -1) {
            QVERIFY2(error.endsWith(QStringLiteral("' is not a valid value for field 'V'")), qPrintable(error));
            if (value.typeId() == QMetaType::QString)
                QCOMPARE(error, QStringLiteral("'%1' is not a valid value for field 'V'").arg(value.toString()));
            QVERIFY(field->IsNull());
        } else {
            QCOMPARE(error, QString());
            // Value() returns the stored count of ten-thousandths as a qint64, not a decimal.
            QCOMPARE(field->Value(), QVariant(units));
        }
    }

    // With a column scale of 6, Open raises a type mismatch until the field component's Size is
    // set to 6. After that, the same dataset opens.
    void decimalFieldNeedsTheColumnsDecimals()
    {
        TComponent owner;
        DecimalDataSet data(&owner);
        data.scale = 6;
        TFMTBCDField field(&owner);
        field.FieldName = QStringLiteral("V");
        field.SetDataSet(&data);
        QCOMPARE(errorOf([&] { data.Open(); }), QStringLiteral("Type mismatch for field 'V'"));
        field.Size = 6;
        data.Open();
        QVERIFY(data.Active());
    }

    // Writing 0.8 as currency stores exactly 8000 units, and 19 reads back as "19" with no
    // trailing zeros. Exponent notation is refused. "1000000000000" has 13 digits before the
    // point, more than the 11 allowed by precision 15 and scale 4.
    void currencyWrittenIsKeptExactly()
    {
        Form form;
        form.data->Open();
        form.data->Edit();
        form.factor->SetAsCurrency(0.8);
        QCOMPARE(form.factor->Value(), QVariant(qint64(8000)));
        form.porc->SetAsCurrency(Currency::FromUnits(190000));
        QCOMPARE(form.porc->AsString(), QString(QStringLiteral("19")));
        QCOMPARE(errorOf([&] { form.porc->SetValue(QStringLiteral("1e5")); }),
                 QStringLiteral("'1e5' is not a valid value for field 'AJCI_PORC'"));
        QCOMPARE(errorOf([&] { form.porc->SetValue(QStringLiteral("1000000000000")); }),
                 QStringLiteral("'1000000000000' is not a valid value for field 'AJCI_PORC'"));
    }

    // The time of day is dropped: the stored value is a QDate, and AsDateTime returns midnight of
    // that date. SetAsString parses the same text that DateToStr produces.
    void dateFieldKeepsTheDateOnly()
    {
        Form form;
        form.data->Open();
        form.data->Edit();
        form.fecIni->SetAsDateTime(QDateTime(day2, QTime(17, 30)));
        QCOMPARE(form.fecIni->Value(), QVariant(day2));
        QCOMPARE(form.fecIni->AsDateTime(), QDateTime(day2, QTime(0, 0)));
        form.fecIni->SetAsString(DateToStr(day1));
        QCOMPARE(form.fecIni->Value(), QVariant(day1));
    }

    // A filter set while closed applies at Open. Changing the filter while open re-filters at
    // once, and turning filtering off shows all four rows again.
    void filterShowsTheRowsOfOneDate()
    {
        Form form;
        form.data->SetFilter(form.filterFor(day1));
        form.data->SetFiltered(true);
        form.data->Open();
        QCOMPARE(form.shownIds(), (QList<int>{1, 3}));
        form.data->SetFilter(form.filterFor(day2));
        QCOMPARE(form.shownIds(), (QList<int>{2, 4}));
        form.data->SetFiltered(false);
        QCOMPARE(form.shownIds(), (QList<int>{1, 2, 3, 4}));
    }

    // Each expression falls outside the single accepted form: a date field, "=", and a quoted
    // date.
    void unsupportedFilterNamesTheExpression_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::newRow("other operator") << QStringLiteral("AJCI_FECINI > '01/03/2023'");
        QTest::newRow("not a date") << QStringLiteral("AJCI_FECINI = 'mañana'");
        QTest::newRow("unknown field") << QStringLiteral("AJCI_NADA = '01/03/2023'");
        QTest::newRow("not a date field") << QStringLiteral("AJCI_ID = '1'");
        QTest::newRow("two terms") << QStringLiteral("AJCI_FECINI = '01/03/2023' or AJCI_ID = '1'");
        QTest::newRow("unquoted") << QStringLiteral("AJCI_FECINI = 01/03/2023");
    }
    // While the dataset is open, a refused expression raises "Cannot filter by" with the
    // expression, and the previous filter and its rows stay in place. While closed, SetFilter
    // accepts the expression, and the same error surfaces at the next Open.
    void unsupportedFilterNamesTheExpression()
    {
        QFETCH(QString, expression);
        Form form;
        form.data->SetFilter(form.filterFor(day2));
        form.data->SetFiltered(true);
        form.data->Open();
        const QString error = errorOf([&] { form.data->SetFilter(expression); });
        QVERIFY2(error.startsWith(QStringLiteral("Cannot filter by \"%1\": ").arg(expression)), qPrintable(error));
        QCOMPARE(form.data->Filter(), form.filterFor(day2));
        QCOMPARE(form.shownIds(), (QList<int>{2, 4}));
        // The same expression set while closed stops the next open.
        form.data->Close();
        form.data->SetFilter(expression);
        QCOMPARE(errorOf([&] { form.data->Open(); }), error);
        QVERIFY(!form.data->Active());
    }

    // Locate searches only the rows passing the filter and moves the cursor on success. A failed
    // search leaves the cursor where it was, here on id 2. 5.00001 does not match row 2's 5, so
    // the value is compared as given and not rounded to four decimals first.
    void locateFindsAnExactValueAmongTheRowsShown()
    {
        Form form;
        form.data->SetFilter(form.filterFor(day2));
        form.data->SetFiltered(true);
        form.data->Open();
        QVERIFY(form.data->Locate(QStringLiteral("AJCI_PORC"), QVariant::fromValue(Currency(19.0))));
        QCOMPARE(form.id->AsInteger(), 4);  // row 3 has 19 too but is not shown
        form.data->First();
        QVERIFY(!form.data->Locate(QStringLiteral("AJCI_PORC"), QVariant::fromValue(Currency(7.0))));
        QVERIFY(!form.data->Locate(QStringLiteral("AJCI_PORC"), 5.00001));
        QCOMPARE(form.id->AsInteger(), 2);
        QCOMPARE(errorOf([&] { form.data->Locate(QStringLiteral("AJCI_NADA"), 1); }),
                 QStringLiteral("Field 'AJCI_NADA' not found"));
    }

    // Each Delete moves the cursor to the next shown row, so the loop ends at Eof once no day1 row
    // is left. The two deletes are the two pending changes, and rows 2 and 4 survive outside the
    // filter.
    void deletingEveryRowShownKeepsTheOthers()
    {
        Form form;
        form.data->SetFilter(form.filterFor(day1));
        form.data->SetFiltered(true);
        form.data->Open();
        while (!form.data->Eof())
            form.data->Delete();
        QVERIFY(form.data->IsEmpty());
        QCOMPARE(form.data->ChangeCount(), 2);
        form.data->SetFiltered(false);
        QCOMPARE(form.shownIds(), (QList<int>{2, 4}));
    }

    // Insert places the new row before the current one, so id 9 goes ahead of id 2. Append places
    // it after the last row. Each stored new row counts as one change, and Last leaves Eof true
    // even while positioned on a row.
    void insertedRowIsShownWhereItWasBegun()
    {
        Form form;
        form.data->Open();
        form.data->Next();  // on row 2
        form.data->Insert();
        form.id->SetAsInteger(9);
        form.data->Post();
        QCOMPARE(form.shownIds(), (QList<int>{1, 9, 2, 3, 4}));
        form.data->Append();
        form.id->SetAsInteger(10);
        form.data->Post();
        form.data->Last();
        QCOMPARE(form.id->AsInteger(), 10);
        QVERIFY(form.data->Eof());
        QCOMPARE(form.data->ChangeCount(), 2);
        // Deleting a row inserted since the rows were read leaves no pending change.
        form.data->Delete();
        QCOMPARE(form.data->ChangeCount(), 1);
    }

    // Storing, editing and deleting: the checks before the guarded step raise no event; an
    // EDatabaseError inside it goes to the event, whose answer decides what leaves.
    void guardedStepsAndTheirAnswers_data()
    {
        // The columns give the step to run, the answer the error handler sets, the error text
        // expected from the whole step, how many times a handler is called, and the dataset state
        // afterwards.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("answer");   // -1: no handler
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("events");
        QTest::addColumn<int>("state");
        const QString required = QStringLiteral("Field 'AJCI_ID' must have a value");
        QTest::newRow("post, no handler") << "post" << -1 << required << 0 << int(dsInsert);
        // daFail raises the original error after the event. daAbort turns it into a silent EAbort.
        // daRetry runs the store again, and it succeeds because the handler gives the row an id
        // first.
        QTest::newRow("post, daFail") << "post" << int(daFail) << required << 1 << int(dsInsert);
        QTest::newRow("post, daAbort") << "post" << int(daAbort) << "EAbort" << 1 << int(dsInsert);
        QTest::newRow("post, daRetry after a fix") << "post" << int(daRetry) << QString() << 1 << int(dsBrowse);
        // Moving the cursor or changing the filter stores the pending insert first, so the same
        // post error and event occur.
        QTest::newRow("move stores first, daAbort") << "next" << int(daAbort) << "EAbort" << 1 << int(dsInsert);
        QTest::newRow("filter stores first, daAbort") << "filter" << int(daAbort) << "EAbort" << 1 << int(dsInsert);
        // Refusals made before the guarded step, such as a read-only dataset or an empty dataset,
        // raise their own message and call no handler even when one is set.
        QTest::newRow("edit read-only") << "edit-ro" << int(daAbort) << "Cannot modify a read-only dataset" << 0
                                        << int(dsBrowse);
        QTest::newRow("delete empty") << "delete-empty" << int(daAbort)
                                      << "Cannot perform this operation on an empty dataset" << 0 << int(dsBrowse);
        // An exception thrown by the handler itself replaces the original error and reaches the
        // caller.
        QTest::newRow("handler's own error") << "post-throws" << int(daAbort) << "from the handler" << 1
                                             << int(dsInsert);
    }
    void guardedStepsAndTheirAnswers()
    {
        QFETCH(QString, operation);
        QFETCH(int, answer);
        QFETCH(QString, error);
        QFETCH(int, events);
        QFETCH(int, state);
        Form form;
        int calls = 0;
        QString received;
        if (answer >= 0) {
            // The handler checks that it receives this dataset and that the action arrives preset
            // to daFail. It records the message it was given, and for daRetry it sets an id so
            // that the second attempt passes the required check.
            form.data->OnPostError = [&](TDataSet* dataSet, EDatabaseError& e, TDataAction& action) {
                QCOMPARE(dataSet, form.data);
                QCOMPARE(action, daFail);
                ++calls;
                received = e.Message;
                if (operation == "post-throws")
                    throw EDatabaseError(QStringLiteral("from the handler"));
                if (answer == daRetry)
                    form.id->SetAsInteger(0);
                action = static_cast<TDataAction>(answer);
            };
            // One counting handler serves both edit and delete errors. The rows expecting zero
            // events show that neither is called for the read-only and empty cases.
            form.data->OnEditError = form.data->OnDeleteError = [&](TDataSet*, EDatabaseError&, TDataAction& action) {
                ++calls;
                action = static_cast<TDataAction>(answer);
            };
        }
        // The rows are cleared before Open because OpenData copies them at open.
        if (operation == "delete-empty")
            form.data->rows.clear();
        form.data->readOnly = operation == "edit-ro";
        form.data->Open();
        // For the store-type steps, an insert is begun with a date and a porc but no id, so the
        // required check on AJCI_ID fails.
        if (operation != "edit-ro" && operation != "delete-empty") {
            form.data->Insert();
            form.fecIni->SetAsDateTime(QDateTime(day1, QTime()));
            form.porc->SetAsCurrency(5.0);
        }
        const QString raised = errorOf([&] {
            if (operation == "next")
                form.data->Next();
            else if (operation == "filter")
                form.data->SetFilter(form.filterFor(day1));
            else if (operation == "edit-ro")
                form.data->Edit();
            else if (operation == "delete-empty")
                form.data->Delete();
            else
                form.data->Post();
        });
        QCOMPARE(raised, error);
        QCOMPARE(calls, events);
        QCOMPARE(int(form.data->State()), state);
        if (events > 0 && operation != "post-throws")
            QCOMPARE(received, QStringLiteral("Field 'AJCI_ID' must have a value"));
        // A failed store keeps the new row and its values: the date and 5.0 remain exactly as they
        // were written.
        if (state == dsInsert) {
            // The row whose store failed keeps its values, still being inserted.
            QCOMPARE(form.porc->AsCurrency(), Currency(5.0));
            QCOMPARE(form.fecIni->Value(), QVariant(day1));
        }
    }

    // On a dataset with no rows, Edit begins an insert instead. Delete in insert state cancels
    // that row, so nothing is pending and the dataset is back in browse state and empty.
    void editWithoutRowsBeginsAnInsert()
    {
        Form form;
        form.data->rows.clear();
        form.data->Open();
        form.data->Edit();
        QCOMPARE(form.data->State(), dsInsert);
        form.data->Delete();  // in insert state: cancels the new row
        QCOMPARE(form.data->State(), dsBrowse);
        QVERIFY(form.data->IsEmpty());
        QCOMPARE(form.data->ChangeCount(), 0);
    }

    // Leaving an edited row that has no changes records nothing. A changed row is stored when the
    // cursor moves, which adds one change. After the move the dataset is in browse state, so a
    // further write is refused.
    void unchangedRowIsDroppedChangedRowStored()
    {
        Form form;
        form.data->Open();
        form.data->Edit();
        form.data->Next();
        QCOMPARE(form.data->ChangeCount(), 0);
        form.data->Edit();
        form.factor->SetAsCurrency(0.9);
        form.data->First();
        QCOMPARE(form.data->ChangeCount(), 1);
        form.data->Next();
        QCOMPARE(form.factor->AsCurrency(), Currency(0.9));
        QCOMPARE(errorOf([&] { form.factor->SetAsCurrency(1.0); }),
                 QStringLiteral("Dataset not in edit or insert mode"));
    }

    // Row 1 is moved to day2 and stored, so it leaves the day1 filter and the cursor lands on the
    // next shown row, id 3.
    void storedRowLeavesTheFilterWhenItNoLongerMatches()
    {
        Form form;
        form.data->SetFilter(form.filterFor(day1));
        form.data->SetFiltered(true);
        form.data->Open();
        form.data->Edit();
        form.fecIni->SetAsDateTime(QDateTime(day2, QTime()));
        form.data->Post();
        QCOMPARE(form.id->AsInteger(), 3);
        QCOMPARE(form.shownIds(), (QList<int>{3}));
    }

    // The source passes on the dataset's notices: one state change for Open, one scroll for Next,
    // and a record change that carries the field written. ShownValue already reflects the unstored
    // edit on row 2. Close sends at least one more rows-replaced notice. With AutoEdit off,
    // source.Edit leaves the dataset in browse state.
    void dataSourceFollowsTheDataSet()
    {
        Form form;
        TDataSource source(&form.owner);
        source.SetDataSet(form.data);
        QSignalSpy state(&source, &TDataSource::StateChanged);
        QSignalSpy scrolled(&source, &TDataSource::Scrolled);
        QSignalSpy rows(&source, &TDataSource::DataSetChanged);
        QSignalSpy record(&source, &TDataSource::RecordChanged);
        form.data->Open();
        QCOMPARE(state.count(), 1);
        form.data->Next();
        QCOMPARE(scrolled.count(), 1);
        source.Edit();
        QCOMPARE(form.data->State(), dsEdit);
        form.factor->SetAsCurrency(1.0);
        QCOMPARE(record.count(), 1);
        QCOMPARE(record.at(0).at(0).value<TField*>(), form.factor);
        QCOMPARE(form.data->ShownValue(2, form.factor), QVariant(qint64(10000)));
        form.data->Close();
        QVERIFY(rows.count() >= 2);
        source.AutoEdit = false;
        form.data->Open();
        source.Edit();
        QCOMPARE(form.data->State(), dsBrowse);
    }

    // Rows that come and go are announced one by one, where they are among the rows shown;
    // the rows are announced as a whole only when the dataset opens. Steps: "insert <id>
    // <day>" begins a row before the current one, "append <id> <day>" one after the last,
    // "away" edits the current row's date to the other day; then "post", "cancel",
    // "delete", "next", "last".
    void dataSourceHearsRowsComeAndGo_data()
    {
        // Worked case "new rows stored, hidden, dropped": under the day1 filter the rows shown are
        // 1 and 3. Next moves to 3. Id 10 on day1 goes in before 3, giving 1, 10, 3. Id 11 on day2
        // is stored but leaves the filter, and id 12 is cancelled.
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("every row of the day deleted") << true << QStringList{"delete", "delete"} << QList<int>{};
        QTest::newRow("new rows stored, hidden, dropped")
            << true << QStringList{"next", "insert 10 1", "post", "insert 11 2", "post", "insert 12 1", "cancel"}
            << QList<int>{1, 10, 3};
        QTest::newRow("row edited away from the day") << true << QStringList{"away", "post"} << QList<int>{3};
        QTest::newRow("last row deleted, cursor back") << true << QStringList{"last", "delete"} << QList<int>{1};
        // Unfiltered, two Next calls reach id 3, so id 12 is inserted before it and then deleted.
        // Last then deletes id 4, leaving 1, 2 and 3.
        QTest::newRow("new row in the middle deleted")
            << false << QStringList{"next", "next", "insert 12 1", "post", "delete", "last", "delete"}
            << QList<int>{1, 2, 3};
        QTest::newRow("appended after the last") << false << QStringList{"append 13 2", "post"} << QList<int>{1, 2, 3, 4, 13};
    }
    // The mirror is connected before the filter is set and the dataset opened, so it hears the
    // open's single replacement. replaced must stay at 1, which means every later change has to
    // arrive as row, removal or record notices.
    void dataSourceHearsRowsComeAndGo()
    {
        QFETCH(bool, filtered);
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, shown);
        Form form;
        TDataSource source(&form.owner);
        source.SetDataSet(form.data);
        Mirror mirror(source, form.id);
        form.data->SetFilter(form.filterFor(day1));
        form.data->SetFiltered(filtered);
        form.data->Open();
        for (const QString& step : steps) {
            const QStringList words = step.split(QLatin1Char(' '));
            if (words[0] == QLatin1String("insert") || words[0] == QLatin1String("append")) {
                // Both branches start a new row; they differ only in where it is placed.
                words[0] == QLatin1String("insert") ? form.data->Insert() : form.data->Append();
                form.id->SetAsInteger(words[1].toInt());
                // A day word of "1" selects day1, and any other word selects day2.
                form.fecIni->SetAsDateTime(QDateTime(words[2] == QLatin1String("1") ? day1 : day2, QTime()));
            } else if (words[0] == QLatin1String("away")) {
                form.data->Edit();
                form.fecIni->SetAsDateTime(QDateTime(day2, QTime()));
            } else if (words[0] == QLatin1String("post")) {
                form.data->Post();
            } else if (words[0] == QLatin1String("cancel")) {
                form.data->Cancel();
            } else if (words[0] == QLatin1String("delete")) {
                form.data->Delete();
            } else if (words[0] == QLatin1String("next")) {
                form.data->Next();
            } else if (words[0] == QLatin1String("last")) {
                form.data->Last();
            }
            // After every step, the list kept from notices alone must equal a fresh read of the
            // rows shown.
            QVERIFY2(mirror.ids == mirror.Actual(), qPrintable(step));
        }
        QList<QVariant> expected;
        for (int id : shown)
            expected << id;
        QCOMPARE(mirror.Actual(), expected);
        QCOMPARE(mirror.replaced, 1);
    }

    // DateToStr and StrToDate round-trip a date, and the text includes the four-digit year.
    // QuotedStr doubles embedded quotes and turns empty text into two quotes. An unparsable date
    // is rejected with its text quoted.
    void shortDateTexts()
    {
        const QDate date(2023, 3, 5);
        QCOMPARE(StrToDate(DateToStr(date)), date);
        QVERIFY(DateToStr(date).contains(QStringLiteral("2023")));
        QCOMPARE(QuotedStr(QStringLiteral("O'B")), QStringLiteral("'O''B'"));
        QCOMPARE(QuotedStr(QString()), QStringLiteral("''"));
        QCOMPARE(errorOf([] { StrToDate(QStringLiteral("32/13/2023x")); }),
                 QStringLiteral("'32/13/2023x' is not a valid date"));
    }
};

// This runs the tests under a QCoreApplication with no GUI. The moc output is included because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_TDataSet)
#include "tst_TDataSet.moc"
