// Client datasets over providers over a real Firebird database: packets, filter, locate,
// the saving of pending changes and its errors, and the errors of opening.

#include "platform/data/EDatabaseError.h"
#include "platform/data/EOleException.h"
#include "platform/data/EUpdateError.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TDataSetProvider.h"
#include "platform/data/TDateField.h"
#include "platform/data/TFMTBCDField.h"
#include "platform/data/TIntegerField.h"
#include "platform/data/TSQLConnection.h"
#include "platform/data/TSQLQuery.h"
#include "platform/data/TSQLTable.h"
#include "platform/system/EAbort.h"
#include "platform/system/ShortDate.h"
#include "support/ErrorOf.h"
#include "support/TestDatabase.h"

#include <QtTest>

namespace {

// A provider that keeps the number of rows it handed out for each request.
class CountingProvider : public TDataSetProvider {
public:
    using TDataSetProvider::TDataSetProvider;
    // One entry per packet request, holding how many rows that packet carried; a final request
    // that finds nothing records 0.
    QList<int> handed;

    // Forwards to the base provider unchanged and records only the row count of what it returns.
    TDataPacket GetFirstPacket(int count, const QString& commandText) override
    {
        TDataPacket packet = TDataSetProvider::GetFirstPacket(count, commandText);
        handed << packet.Rows.RowCount();
        return packet;
    }
    TDataPacket GetNextPacket(int count) override
    {
        TDataPacket packet = TDataSetProvider::GetNextPacket(count);
        handed << packet.Rows.RowCount();
        return packet;
    }
};

// The window's data components: the connection and the three chains, the closing
// adjustment's with its five field components owned by the form.
struct Form {
    TComponent owner;
    TSQLConnection* Orbelon = new TSQLConnection(&owner);
    TSQLQuery* SQLQuery1 = new TSQLQuery(&owner);
    CountingProvider* PRepArticulos = new CountingProvider(&owner);
    TClientDataSet* CRepArticulos = new TClientDataSet(&owner);
    TSQLTable* TAjuste = new TSQLTable(&owner);
    CountingProvider* PAjuste = new CountingProvider(&owner);
    TClientDataSet* CAjuste = new TClientDataSet(&owner);
    TIntegerField* CAjusteAJCI_ID = new TIntegerField(&owner);
    TDateField* CAjusteAJCI_FECINI = new TDateField(&owner);
    TDateField* CAjusteAJCI_FECFIN = new TDateField(&owner);
    TFMTBCDField* CAjusteAJCI_PORC = new TFMTBCDField(&owner);
    TFMTBCDField* CAjusteAJCI_FACTOR = new TFMTBCDField(&owner);
    TDataSetProvider* Ptarifiva = new TDataSetProvider(&owner);
    TClientDataSet* CTarifas = new TClientDataSet(&owner);
    TSQLQuery* QTarifas = new TSQLQuery(&owner);

    explicit Form(const TestDatabase& db)
    {
        db.Apply(*Orbelon);
        SQLQuery1->SQLConnection = Orbelon;
        PRepArticulos->Name = QStringLiteral("PRepArticulos");
        PRepArticulos->DataSet = SQLQuery1;
        // Lets the client dataset send its own CommandText. CAjuste's provider has no such option,
        // and opening it with a command text is refused.
        PRepArticulos->Options = poAllowCommandText;
        CRepArticulos->Name = QStringLiteral("CRepArticulos");
        // This string is the same as the provider's Name set just above; the two have to stay
        // equal.
        CRepArticulos->ProviderName = QStringLiteral("PRepArticulos");
        TAjuste->Name = QStringLiteral("TAjuste");
        TAjuste->SQLConnection = Orbelon;
        TAjuste->TableName = QStringLiteral("AJUSTE_CIERRE");
        PAjuste->Name = QStringLiteral("PAjuste");
        PAjuste->DataSet = TAjuste;
        CAjuste->Name = QStringLiteral("CAjuste");
        CAjuste->ProviderName = QStringLiteral("PAjuste");
        const QList<TField*> fields{CAjusteAJCI_ID, CAjusteAJCI_FECINI, CAjusteAJCI_FECFIN, CAjusteAJCI_PORC,
                                    CAjusteAJCI_FACTOR};
        const QStringList names{"AJCI_ID", "AJCI_FECINI", "AJCI_FECFIN", "AJCI_PORC", "AJCI_FACTOR"};
        // Field components are attached to CAjuste before it opens. Datasets without them make
        // their fields from the result's columns.
        for (int i = 0; i < fields.size(); ++i) {
            fields[i]->FieldName = names[i];
            fields[i]->SetDataSet(CAjuste);
        }
        // An inserted row without an identifier cannot be posted;
        // saveStopsWhenTheRowBeingEditedCannotBeStored depends on this.
        CAjusteAJCI_ID->Required = true;
        QTarifas->SQLConnection = Orbelon;
        Ptarifiva->Name = QStringLiteral("Ptarifiva");
        Ptarifiva->DataSet = QTarifas;
        Ptarifiva->Options = poAllowCommandText;
        CTarifas->Name = QStringLiteral("CTarifas");
        CTarifas->ProviderName = QStringLiteral("Ptarifiva");
        CTarifas->CommandText = QStringLiteral("SELECT DISTINCT TAIV_PORC FROM TARIFA_IVA");
        // The packets test changes this value for CRepArticulos; every other test reads in packets
        // of 1000 rows.
        for (TClientDataSet* client : {CRepArticulos, CAjuste, CTarifas})
            client->PacketRecords = 1000;
    }
    ~Form()
    {
        // Client datasets first, as the window releases them before their providers.
        for (TComponent* c : {static_cast<TComponent*>(CRepArticulos), static_cast<TComponent*>(CAjuste),
                              static_cast<TComponent*>(CTarifas)})
            delete c;
        // Fields, providers, queries, table and connection go after the client datasets.
        for (TComponent* c : std::initializer_list<TComponent*>{
                 CAjusteAJCI_ID, CAjusteAJCI_FECINI, CAjusteAJCI_FECFIN, CAjusteAJCI_PORC, CAjusteAJCI_FACTOR,
                 PRepArticulos, PAjuste, Ptarifiva, SQLQuery1, TAjuste, QTarifas, Orbelon})
            delete c;
    }

    void openAjuste(const QDate& date)
    {
        // The filter compares the start date with the date as DateToStr writes it, in quotes. It
        // is set before Open, so opening reads the whole table and filters in memory.
        CAjuste->SetFilter(QStringLiteral("AJCI_FECINI = ") + QuotedStr(DateToStr(date)));
        CAjuste->SetFiltered(true);
        CAjuste->Open();
    }
};

// These are the start dates of the rows that init inserts: three rows for day1 and one for day2.
const QDate day1(2023, 3, 1);
const QDate day2(2023, 3, 2);

// Returns the message of an EOleException. Any other Exception comes back with a prefix so that a
// comparison fails with readable text. A call that raises nothing returns an empty string.
template <typename Call>
QString oleErrorOf(Call call)
{
    try {
        call();
    } catch (const EOleException& e) {
        return e.Message;
    } catch (const Exception& e) {
        return QStringLiteral("not an EOleException: ") + e.Message;
    }
    return QString();
}

} // namespace

class tst_TClientDataSet : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        db_ = std::make_unique<TestDatabase>(TestDatabase::WithDemoData);
        QVERIFY2(db_->IsValid(), qPrintable(db_->ErrorText()));
        QVERIFY2(db_->Run("CREATE TABLE SIN_CLAVE (ID INTEGER, NOMBRE VARCHAR(20) DEFAULT 'sin nombre', "
                          "  IMPORTE NUMERIC(15,4));"
                          // The database keeps amounts with two decimals, whatever it is given.
                          "SET TERM ^ ;"
                          "CREATE TRIGGER SIN_CLAVE_BIU FOR SIN_CLAVE BEFORE INSERT OR UPDATE AS BEGIN"
                          "  NEW.IMPORTE = ROUND(NEW.IMPORTE, 2); END^"
                          "SET TERM ; ^"
                          "SET TERM ^ ;"
                          "CREATE PROCEDURE SERIE (N INTEGER) RETURNS (I INTEGER) AS BEGIN"
                          "  I = 1; WHILE (I <= N) DO BEGIN SUSPEND; I = I + 1; END END^"
                          "SET TERM ; ^"
                          "CREATE TABLE HECHO (I INTEGER);"
                          "SET TERM ^ ;"
                          "CREATE PROCEDURE A_MEDIAS RETURNS (I INTEGER) AS BEGIN"
                          "  I = 1; WHILE (I <= 3) DO BEGIN INSERT INTO HECHO VALUES (:I);"
                          "  IF (I = 2) THEN EXCEPTION E_FECHA_NO_VALIDA; SUSPEND; I = I + 1; END END^"
                          "SET TERM ; ^"),
                 qPrintable(db_->ErrorText()));
    }

    // Three closing adjustments of day 1 (one with no percentage), one of day 2.
    void init()
    {
        // Runs before every test, so each test starts from the same four rows and an empty
        // SIN_CLAVE, whatever the previous test saved.
        QVERIFY2(db_->Run("delete from AJUSTE_CIERRE; delete from SIN_CLAVE;"
                          "insert into AJUSTE_CIERRE values (1, '2023-03-01', '2023-03-31', 5, 0.8);"
                          "insert into AJUSTE_CIERRE values (2, '2023-03-01', '2023-03-31', 19, 0.8);"
                          "insert into AJUSTE_CIERRE values (3, '2023-03-01', '2023-03-31', null, 0.7);"
                          "insert into AJUSTE_CIERRE values (4, '2023-03-02', '2023-03-31', 5, 0.8);"),
                 qPrintable(db_->ErrorText()));
    }

    // --- Packets --------------------------------------------------------------------------

    void packets_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("packetRecords");
        QTest::addColumn<bool>("readToEnd");
        QTest::addColumn<QList<int>>("handed");
        QTest::addColumn<bool>("queryStaysOpen");
        // 1500 rows with nothing read past the first packet: only 1000 rows are handed over, and
        // the query stays open for the remaining 500.
        QTest::newRow("1500, first packet only") << 1500 << 1000 << false << QList<int>{1000} << true;
        // Exactly one packet's worth: reading on asks once more and gets 0 rows, and only then is
        // the query closed.
        QTest::newRow("1000 exactly, read to the end") << 1000 << 1000 << true << QList<int>{1000, 0} << false;
        QTest::newRow("2500, read to the end") << 2500 << 1000 << true << QList<int>{1000, 1000, 500} << false;
        // Fewer rows than a packet: the first packet is already complete, so the query is closed
        // at once.
        QTest::newRow("999, complete at once") << 999 << 1000 << false << QList<int>{999} << false;
        // PacketRecords of -1 hands every row over in a single packet.
        QTest::newRow("all at once") << 2500 << -1 << false << QList<int>{2500} << false;
    }
    void packets()
    {
        QFETCH(int, rows);
        QFETCH(int, packetRecords);
        QFETCH(bool, readToEnd);
        QFETCH(QList<int>, handed);
        QFETCH(bool, queryStaysOpen);
        Form form(*db_);
        form.CRepArticulos->PacketRecords = packetRecords;
        form.CRepArticulos->CommandText = QStringLiteral("select * from SERIE(%1)").arg(rows);
        form.CRepArticulos->Open();
        QVERIFY(!form.CRepArticulos->IsEmpty());
        int seen = 0;
        if (readToEnd) {
            for (; !form.CRepArticulos->Eof(); form.CRepArticulos->Next()) {
                ++seen;
                // SERIE yields 1, 2, 3 and so on in order, so the n-th row read holds n.
                QCOMPARE(form.CRepArticulos->Fields(0)->AsInteger(), seen);
            }
            QCOMPARE(seen, rows);
        }
        QCOMPARE(form.PRepArticulos->handed, handed);
        QCOMPARE(form.SQLQuery1->Active(), queryStaysOpen);
        form.CRepArticulos->Close();
        // Closing closes the query and asks for no further packet, which is why the handed list is
        // unchanged.
        QVERIFY(!form.SQLQuery1->Active());
        QCOMPARE(form.PRepArticulos->handed, handed);
    }

    // Opening with the filter active reads the first packet, then the rest at once.
    void filteredOpenReadsTheWholeTable()
    {
        QVERIFY2(db_->Run("SET TERM ^ ; EXECUTE BLOCK AS DECLARE I INTEGER = 10; BEGIN"
                          "  WHILE (I < 2510) DO BEGIN"
                          "    INSERT INTO AJUSTE_CIERRE VALUES (:I, DATEADD(MOD(:I, 3) DAY TO DATE '2023-03-01'),"
                          "      '2023-03-31', :I, 0.8);"
                          "    I = I + 1; END END^ SET TERM ; ^"),
                 qPrintable(db_->ErrorText()));
        Form form(*db_);
        form.openAjuste(day2);
        QCOMPARE(form.PAjuste->handed, (QList<int>{1000, 1504}));
        QCOMPARE(form.CAjuste->RecordCount(), 835);  // row 4 and the 834 of day 2 among 10..2509
        QVERIFY(!form.TAjuste->Active());
    }

    // A client dataset without field components makes one field per column, of the
    // column's type, and reads its values as the server sent them.
    void fieldsFromTheColumnsOfAResult()
    {
        Form form(*db_);
        form.CRepArticulos->CommandText = QStringLiteral(
            "select cast(5 as smallint) S, 7 I, cast(9000000000 as bigint) B, cast(1.5 as double precision) F, "
            "cast(12.3456 as numeric(15,4)) N, date '2023-03-01' D, time '12:30:00' T, "
            "timestamp '2023-03-01 08:15:00' TS, cast('Compañía' as varchar(20)) V, true L, "
            "cast(null as integer) NADA from rdb$database");
        form.CRepArticulos->Open();
        TClientDataSet& data = *form.CRepArticulos;
        QCOMPARE(data.FieldCount(), 11);
        // The fields made from the columns are not components of the dataset.
        QCOMPARE(data.ComponentCount(), 0);
        const QList<TFieldType> types{TFieldType::ftSmallint, TFieldType::ftInteger, TFieldType::ftLargeint,
                                      TFieldType::ftFloat, TFieldType::ftFMTBcd, TFieldType::ftDate,
                                      TFieldType::ftTime, TFieldType::ftTimeStamp, TFieldType::ftString,
                                      TFieldType::ftBoolean, TFieldType::ftInteger};
        for (int i = 0; i < types.size(); ++i)
            QCOMPARE(data.Fields(i)->DataType(), types[i]);
        QCOMPARE(data.FieldByName(QStringLiteral("S"))->AsInteger(), 5);
        QCOMPARE(data.FieldByName(QStringLiteral("B"))->Value(), QVariant(qint64(9000000000)));
        QCOMPARE(data.FieldByName(QStringLiteral("F"))->AsFloat(), 1.5);
        QCOMPARE(data.FieldByName(QStringLiteral("N"))->AsCurrency(), Currency::FromUnits(123456));
        QCOMPARE(data.FieldByName(QStringLiteral("D"))->Value(), QVariant(QDate(2023, 3, 1)));
        QCOMPARE(data.FieldByName(QStringLiteral("T"))->Value(), QVariant(QTime(12, 30)));
        QCOMPARE(data.FieldByName(QStringLiteral("TS"))->AsDateTime(), QDateTime(QDate(2023, 3, 1), QTime(8, 15)));
        QCOMPARE(data.FieldByName(QStringLiteral("V"))->AsString(), QStringLiteral("Compañía"));
        QCOMPARE(data.FieldByName(QStringLiteral("L"))->Value(), QVariant(true));
        QVERIFY(data.FieldByName(QStringLiteral("NADA"))->IsNull());
        // A null integer field reads as 0 through AsInteger.
        QCOMPARE(data.FieldByName(QStringLiteral("NADA"))->AsInteger(), 0);
    }

    // --- Filter, locate, four decimals ------------------------------------------------------

    void vatRatesReadWithFourDecimals()
    {
        // The Currency units are ten-thousandths: 16.123456 comes back as 161235, 7.00005 as 70001
        // and 7.00004 as 70000. The values 0, 50000 and 190000 are rates the demo data already
        // holds.
        QVERIFY2(db_->Run("insert into TARIFA_IVA values ('T1', 'prueba', 16.123456);"
                          "insert into TARIFA_IVA values ('T2', 'prueba', 7.00005);"
                          "insert into TARIFA_IVA values ('T3', 'prueba', 7.00004);"),
                 qPrintable(db_->ErrorText()));
        Form form(*db_);
        QList<qint64> rates;
        form.CTarifas->Open();
        for (; !form.CTarifas->Eof(); form.CTarifas->Next())
            rates << form.CTarifas->Fields(0)->AsCurrency().Units();
        form.CTarifas->Close();
        // The test rates are removed again before the comparison, so the other tests still see
        // only the demo rates.
        QVERIFY2(db_->Run("delete from TARIFA_IVA where TAIV_CODIGO starting with 'T';"), qPrintable(db_->ErrorText()));
        // Sorted, because DISTINCT gives no guaranteed order.
        std::sort(rates.begin(), rates.end());
        QCOMPARE(rates, (QList<qint64>{0, 50000, 70000, 70001, 161235, 190000}));
    }

    void filterAndLocateOnTheTable()
    {
        Form form(*db_);
        form.openAjuste(day1);
        QCOMPARE(form.CAjuste->RecordCount(), 3);
        QVERIFY(form.CAjuste->Locate(QStringLiteral("AJCI_PORC"), QVariant::fromValue(Currency(19.0))));
        QCOMPARE(form.CAjusteAJCI_ID->AsInteger(), 2);
        // An empty QVariant finds the row whose percentage is null, which is row 3; that null
        // value then reads as a zero Currency.
        QVERIFY(form.CAjuste->Locate(QStringLiteral("AJCI_PORC"), QVariant()));
        QCOMPARE(form.CAjusteAJCI_ID->AsInteger(), 3);
        QCOMPARE(form.CAjusteAJCI_PORC->AsCurrency(), Currency());
        // Changing the filter on the open dataset filters it again without reopening, so row 4 of
        // day2 can now be found.
        form.CAjuste->SetFilter(QStringLiteral("AJCI_FECINI = ") + QuotedStr(DateToStr(day2)));
        QVERIFY(form.CAjuste->Locate(QStringLiteral("AJCI_PORC"), QVariant::fromValue(Currency(5.0))));
        QCOMPARE(form.CAjusteAJCI_ID->AsInteger(), 4);
    }

    // --- Saving ---------------------------------------------------------------------------

    // Deleting a date's rows and building them again from the VAT rates, as F5 does.
    void rebuildAndSave()
    {
        Form form(*db_);
        form.openAjuste(day1);
        // All three day1 rows are deleted first, so Locate below finds none of them. Each of the
        // rates 0, 5 and 19 is then inserted again.
        while (!form.CAjuste->IsEmpty())
            form.CAjuste->Delete();
        form.CTarifas->Open();
        for (; !form.CTarifas->Eof(); form.CTarifas->Next()) {
            const Currency rate = form.CTarifas->Fields(0)->AsCurrency();
            if (form.CAjuste->Locate(QStringLiteral("AJCI_PORC"), QVariant::fromValue(rate))) {
                form.CAjuste->Edit();
                form.CAjusteAJCI_FACTOR->SetAsCurrency(0.8);
                form.CAjuste->Post();
            } else {
                form.CAjuste->Insert();
                // An identifier of 0; the check below shows that no row keeps 0 once it is saved.
                form.CAjusteAJCI_ID->SetAsInteger(0);
                form.CAjusteAJCI_FECINI->SetAsDateTime(QDateTime(day1, QTime(9, 15)));
                form.CAjusteAJCI_FECFIN->SetAsDateTime(QDateTime(day1.addDays(30), QTime()));
                form.CAjusteAJCI_PORC->SetAsCurrency(rate);
                form.CAjusteAJCI_FACTOR->SetAsCurrency(0.8);
                form.CAjuste->Post();
            }
        }
        form.CAjuste->Last();
        QCOMPARE(form.CAjuste->RecordCount(), 3);
        // Six changes: three deletions and three insertions, even though the row count is back to
        // three.
        QCOMPARE(form.CAjuste->ChangeCount(), 6);
        QCOMPARE(form.CAjuste->ApplyUpdates(0), 0);
        QCOMPARE(form.CAjuste->ChangeCount(), 0);
        // The row with the null percentage is gone, and day1 now holds exactly one row per rate.
        QCOMPARE(table(), (QStringList{"2023-03-01 0.0000 0.8000", "2023-03-01 5.0000 0.8000",
                                       "2023-03-01 19.0000 0.8000", "2023-03-02 5.0000 0.8000"}));
        QCOMPARE(scalar("select count(*) from AJUSTE_CIERRE where AJCI_ID = 0").toInt(), 0);
    }

    void modifyAndDeleteFindTheRowByAllOldValues()
    {
        Form form(*db_);
        form.openAjuste(day1);
        // Row 3's null percentage must still be matched when the statement looks for the row by
        // its old values.
        QVERIFY(form.CAjuste->Locate(QStringLiteral("AJCI_ID"), 3));  // its percentage is null
        form.CAjuste->Edit();
        form.CAjusteAJCI_FACTOR->SetAsCurrency(0.75);
        form.CAjuste->Post();
        QVERIFY(form.CAjuste->Locate(QStringLiteral("AJCI_ID"), 1));
        form.CAjuste->Delete();
        QCOMPARE(form.CAjuste->ApplyUpdates(-1), 0);
        QCOMPARE(table(), (QStringList{"2023-03-01 19.0000 0.8000", "2023-03-01 null 0.7500",
                                       "2023-03-02 5.0000 0.8000"}));
        // What was written is now the row as read: changing it again finds it.
        QVERIFY(form.CAjuste->Locate(QStringLiteral("AJCI_ID"), 3));
        // Edited but not posted: ApplyUpdates stores the row being edited before it saves, which
        // is why 0.5 arrives as 5000.
        form.CAjuste->Edit();
        form.CAjusteAJCI_FACTOR->SetAsCurrency(0.5);
        QCOMPARE(form.CAjuste->ApplyUpdates(0), 0);
        QCOMPARE(scalar("select AJCI_FACTOR from AJUSTE_CIERRE where AJCI_ID = 3").toLongLong(), 5000);
    }

    void insertNamesOnlyTheColumnsGivenAValue()
    {
        Form form(*db_);
        // Switching the table before the new dataset opens gives it SIN_CLAVE's columns as its
        // fields.
        form.TAjuste->TableName = QStringLiteral("SIN_CLAVE");
        TClientDataSet& data = *new TClientDataSet(&form.owner);  // fields from the columns
        data.ProviderName = QStringLiteral("PAjuste");
        data.Open();
        data.Insert();
        data.FieldByName(QStringLiteral("ID"))->SetAsInteger(7);
        data.Post();
        data.Insert();
        // If the insert named every column, NOMBRE would be written as null. The expected "-1:sin
        // nombre" shows that only the columns given a value were sent.
        data.Post();  // nothing given: the table's defaults
        QCOMPARE(data.ApplyUpdates(0), 0);
        QCOMPARE(scalar("select list(coalesce(ID, -1) || ':' || NOMBRE, ',') from "
                        "(select * from SIN_CLAVE order by ID)").toString(),
                 QStringLiteral("-1:sin nombre,7:sin nombre"));
        // Deleted here, before the form and its owner are destroyed.
        delete &data;
    }

    // After a committed save the rows hold what the database made of them: the identifier
    // its trigger gave, a default, a value it rounded. So the next save finds them.
    void savedRowsHoldWhatTheDatabaseMadeOfThem()
    {
        // Restarts the sequence so that the trigger gives the new row an identifier that is not 0.
        QVERIFY(db_->Run("alter sequence GEN_AJUSTE_CIERRE restart with 1000;"));
        Form form(*db_);
        form.openAjuste(day1);
        form.CAjuste->Insert();
        form.CAjusteAJCI_ID->SetAsInteger(0);  // the trigger gives it one
        form.CAjusteAJCI_FECINI->SetAsDateTime(QDateTime(day1, QTime()));
        form.CAjusteAJCI_PORC->SetAsCurrency(16.0);
        form.CAjuste->Post();
        QCOMPARE(form.CAjuste->ApplyUpdates(0), 0);
        const int id = scalar("select AJCI_ID from AJUSTE_CIERRE where AJCI_PORC = 16").toInt();
        QVERIFY(id != 0);
        // The client's row now holds the identifier the database gave it, not the 0 that was
        // posted.
        QCOMPARE(form.CAjusteAJCI_ID->AsInteger(), id);
        QCOMPARE(form.CAjuste->RecordCount(), 4);

        // Changed and deleted again in the same session: found by all their values.
        form.CAjuste->Edit();
        form.CAjusteAJCI_FACTOR->SetAsCurrency(0.3);
        form.CAjuste->Post();
        QCOMPARE(form.CAjuste->ApplyUpdates(0), 0);
        QCOMPARE(scalar("select AJCI_FACTOR from AJUSTE_CIERRE where AJCI_PORC = 16").toLongLong(), 3000);
        form.CAjuste->Delete();
        QCOMPARE(form.CAjuste->ApplyUpdates(0), 0);
        QCOMPARE(scalar("select count(*) from AJUSTE_CIERRE where AJCI_PORC = 16").toInt(), 0);

        // A default and a rounding of the database's own, at insertion and at modification.
        form.TAjuste->TableName = QStringLiteral("SIN_CLAVE");
        // Declared after the form, so it is destroyed first.
        TClientDataSet data(&form.owner);
        data.ProviderName = QStringLiteral("PAjuste");
        data.Open();
        data.Insert();
        data.FieldByName(QStringLiteral("ID"))->SetAsInteger(7);
        data.FieldByName(QStringLiteral("IMPORTE"))->SetAsString(QStringLiteral("1.23456"));
        data.Post();
        QCOMPARE(data.ApplyUpdates(0), 0);
        QCOMPARE(data.FieldByName(QStringLiteral("NOMBRE"))->AsString(), QStringLiteral("sin nombre"));
        // The trigger rounds 1.23456 to 1.23, and the field reads it back as 12300
        // ten-thousandths.
        QCOMPARE(data.FieldByName(QStringLiteral("IMPORTE"))->Value(), QVariant(qint64(12300)));
        data.Edit();
        data.FieldByName(QStringLiteral("IMPORTE"))->SetAsString(QStringLiteral("2.555"));
        data.Post();
        QCOMPARE(data.ApplyUpdates(0), 0);
        // 2.555 rounds to 2.56 on modification too, which reads back as 25600.
        QCOMPARE(data.FieldByName(QStringLiteral("IMPORTE"))->Value(), QVariant(qint64(25600)));
        data.Delete();
        QCOMPARE(data.ApplyUpdates(0), 0);
        QCOMPARE(scalar("select count(*) from SIN_CLAVE").toInt(), 0);
    }

    // A save that is rolled back leaves its rows as they were: still pending, with the
    // values given in memory.
    void rolledBackSaveKeepsThePendingRows()
    {
        Form form(*db_);
        form.openAjuste(day1);
        form.CAjuste->Insert();
        form.CAjusteAJCI_ID->SetAsInteger(0);
        form.CAjusteAJCI_FECINI->SetAsDateTime(QDateTime(day1, QTime()));
        form.CAjusteAJCI_PORC->SetAsCurrency(16.0);
        form.CAjuste->Post();
        QVERIFY(form.CAjuste->Locate(QStringLiteral("AJCI_ID"), 2));
        form.CAjuste->Delete();
        // Changes row 2 behind the dataset's back, so the pending deletion no longer finds the row
        // by its old values.
        QVERIFY(db_->Run("update AJUSTE_CIERRE set AJCI_FACTOR = 0.1 where AJCI_ID = 2;"));
        // An empty handler leaves the proposed answer in place. With a limit of 0 that answer
        // rolls back the insertion that was already made.
        form.PAjuste->OnUpdateError = [](TObject*, TCustomClientDataSet*, EUpdateError&, TUpdateKind,
                                         TResolverResponse&) {};

        QCOMPARE(form.CAjuste->ApplyUpdates(0), 1);

        QCOMPARE(scalar("select count(*) from AJUSTE_CIERRE where AJCI_PORC = 16").toInt(), 0);
        QCOMPARE(form.CAjuste->ChangeCount(), 2);
        QVERIFY(form.CAjuste->Locate(QStringLiteral("AJCI_PORC"), QVariant::fromValue(Currency(16.0))));
        // After the rollback the row keeps the 0 given in memory, not an identifier from the
        // database.
        QCOMPARE(form.CAjusteAJCI_ID->AsInteger(), 0);
    }

    void changedOrVanishedRowIsNotFound_data()
    {
        QTest::addColumn<QString>("behindItsBack");
        QTest::addColumn<bool>("deleteIt");
        // Stored as an int because that is the type the data column is declared with.
        QTest::addColumn<int>("kind");
        QTest::newRow("modify a changed row") << "update AJUSTE_CIERRE set AJCI_FACTOR = 0.9 where AJCI_ID = 2;"
                                              << false << int(ukModify);
        QTest::newRow("modify a vanished row") << "delete from AJUSTE_CIERRE where AJCI_ID = 2;" << false
                                               << int(ukModify);
        QTest::newRow("delete a changed row") << "update AJUSTE_CIERRE set AJCI_PORC = 18 where AJCI_ID = 2;"
                                              << true << int(ukDelete);
        QTest::newRow("delete a vanished row") << "delete from AJUSTE_CIERRE where AJCI_ID = 2;" << true
                                               << int(ukDelete);
    }
    void changedOrVanishedRowIsNotFound()
    {
        QFETCH(QString, behindItsBack);
        QFETCH(bool, deleteIt);
        QFETCH(int, kind);
        Form form(*db_);
        form.openAjuste(day1);
        QVERIFY(db_->Run(behindItsBack));
        QVERIFY(form.CAjuste->Locate(QStringLiteral("AJCI_ID"), 2));
        if (deleteIt) {
            form.CAjuste->Delete();
        } else {
            form.CAjuste->Edit();
            form.CAjusteAJCI_FACTOR->SetAsCurrency(0.6);
        }
        int calls = 0;
        form.PAjuste->OnUpdateError = [&](TObject* sender, TCustomClientDataSet* dataSet, EUpdateError& e,
                                          TUpdateKind updateKind, TResolverResponse& response) {
            ++calls;
            QCOMPARE(sender, static_cast<TObject*>(form.PAjuste));
            // The dataset passed to the handler holds the pending changes and is not CAjuste
            // itself.
            QVERIFY(dataSet && dataSet != form.CAjuste);
            QCOMPARE(e.Message, QStringLiteral("Record not found or changed by another user"));
            QCOMPARE(int(updateKind), kind);
            QCOMPARE(response, rrAbort);  // no error allowed: the limit is 0
            // The dataset of pending changes stands on the failing row.
            QCOMPARE(dataSet->FieldCount(), 5);
            QCOMPARE(dataSet->Fields(0)->FieldName, QStringLiteral("AJCI_ID"));
            QVERIFY(dataSet->Fields(0)->Required);
            QCOMPARE(dataSet->FieldByName(QStringLiteral("AJCI_ID"))->AsInteger(), 2);
            // Fields(3) is AJCI_PORC, which is 19 in row 2 as it was read.
            QVERIFY(!dataSet->Fields(3)->IsNull());
        };
        QCOMPARE(form.CAjuste->ApplyUpdates(0), 1);
        QCOMPARE(calls, 1);
        // The failing change stays pending.
        QCOMPARE(form.CAjuste->ChangeCount(), 1);
    }

    // Two rows alike: the statement changes both, the save is rolled back, nothing is left
    // of it (also of what went before), and nothing more is written, whatever the limit.
    void updateOfMoreThanOneRowRollsBack_data()
    {
        QTest::addColumn<int>("limit");
        QTest::newRow("limit 0") << 0;
        QTest::newRow("no limit") << -1;
    }
    void updateOfMoreThanOneRowRollsBack()
    {
        QFETCH(int, limit);
        // The two rows are identical, so modifying one of them by its old values changes both.
        // That raises the error even when there is no limit, and undoes the insertion of 9 that
        // came before it.
        QVERIFY(db_->Run("insert into SIN_CLAVE values (1, 'igual', 1); insert into SIN_CLAVE values (1, 'igual', 1);"
                         "insert into SIN_CLAVE values (2, 'otro', 2);"));
        Form form(*db_);
        form.TAjuste->TableName = QStringLiteral("SIN_CLAVE");
        TClientDataSet data(&form.owner);
        data.ProviderName = QStringLiteral("PAjuste");
        data.Open();
        data.Insert();
        data.FieldByName(QStringLiteral("ID"))->SetAsInteger(9);
        data.Post();
        QVERIFY(data.Locate(QStringLiteral("ID"), 1));
        data.Edit();
        data.FieldByName(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("cambiado"));
        data.Post();
        QVERIFY(data.Locate(QStringLiteral("ID"), 2));
        data.Delete();
        QStringList messages;
        form.PAjuste->OnUpdateError = [&](TObject*, TCustomClientDataSet*, EUpdateError& e, TUpdateKind,
                                          TResolverResponse&) { messages << e.Message; };
        QCOMPARE(data.ApplyUpdates(limit), 1);
        QCOMPARE(messages, QStringList{QStringLiteral("Update affected more than 1 record.")});
        QCOMPARE(scalar("select list(ID || NOMBRE, ',') from (select * from SIN_CLAVE order by ID)").toString(),
                 QStringLiteral("1igual,1igual,2otro"));
        // Insert, modify and delete are all still pending after the rollback.
        QCOMPARE(data.ChangeCount(), 3);
    }

    // Inserting A, then a change whose row vanished, then inserting B.
    void errorLimit_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("answer");  // -1: no handler, the preset answer stands
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<int>("pendingAfter");
        // With a limit of 0, the one failing change rolls back A, and all three changes stay
        // pending.
        QTest::newRow("limit 0: rolled back") << 0 << -1 << QStringList{} << 3;
        QTest::newRow("limit 0, rrAbort: rolled back") << 0 << int(rrAbort) << QStringList{} << 3;
        // With no limit, the failure is skipped: A and B are saved, and only the failing change
        // stays pending.
        QTest::newRow("no limit: the others written") << -1 << -1 << QStringList{"A", "B"} << 1;
        // rrAbort stops the save at the failing change. A, saved before it, stays; the failing
        // change and B stay pending.
        QTest::newRow("no limit, rrAbort: stops there, keeps A") << -1 << int(rrAbort) << QStringList{"A"} << 2;
        // A limit of 1 allows the one error, so the result is the same as with no limit.
        QTest::newRow("limit 1: within it") << 1 << -1 << QStringList{"A", "B"} << 1;
    }
    void errorLimit()
    {
        QFETCH(int, limit);
        QFETCH(int, answer);
        QFETCH(QStringList, written);
        QFETCH(int, pendingAfter);
        Form form(*db_);
        form.openAjuste(day1);
        const auto insert = [&](int id, double rate) {
            form.CAjuste->Append();
            form.CAjusteAJCI_ID->SetAsInteger(id);
            form.CAjusteAJCI_FECINI->SetAsDateTime(QDateTime(day1, QTime()));
            form.CAjusteAJCI_PORC->SetAsCurrency(rate);
            form.CAjuste->Post();
        };
        insert(101, 1.0);  // A
        QVERIFY(form.CAjuste->Locate(QStringLiteral("AJCI_ID"), 2));
        form.CAjuste->Edit();
        form.CAjusteAJCI_FACTOR->SetAsCurrency(0.1);
        form.CAjuste->Post();
        // Deleted after the edit was posted, so the pending modification finds no row.
        QVERIFY(db_->Run("delete from AJUSTE_CIERRE where AJCI_ID = 2;"));
        insert(102, 2.0);  // B
        // With an answer of -1 no handler is installed, so the proposed answer stands.
        if (answer >= 0)
            form.PAjuste->OnUpdateError = [&](TObject*, TCustomClientDataSet*, EUpdateError&, TUpdateKind,
                                              TResolverResponse& response) {
                response = static_cast<TResolverResponse>(answer);
            };
        QCOMPARE(form.CAjuste->ApplyUpdates(limit), 1);
        QStringList inDatabase;
        if (scalar("select count(*) from AJUSTE_CIERRE where AJCI_ID = 101").toInt() == 1)
            inDatabase << "A";
        if (scalar("select count(*) from AJUSTE_CIERRE where AJCI_ID = 102").toInt() == 1)
            inDatabase << "B";
        QCOMPARE(inDatabase, written);
        QCOMPARE(form.CAjuste->ChangeCount(), pendingAfter);
    }

    void databaseRefusalCarriesTheServersMessage()
    {
        Form form(*db_);
        form.openAjuste(day1);
        form.CAjuste->Insert();
        // Identifier 4 belongs to day2's row, which the day1 filter hides; the insertion breaks
        // the primary key.
        form.CAjusteAJCI_ID->SetAsInteger(4);  // the row of day 2 has it
        form.CAjuste->Post();
        QString message;
        form.PAjuste->OnUpdateError = [&](TObject*, TCustomClientDataSet*, EUpdateError& e, TUpdateKind kind,
                                          TResolverResponse& response) {
            message = e.Message;
            QCOMPARE(kind, ukInsert);
            // With no limit, the proposed answer is rrSkip.
            QCOMPARE(response, rrSkip);
            response = rrAbort;
        };
        QCOMPARE(form.CAjuste->ApplyUpdates(-1), 1);
        QVERIFY2(message.startsWith(QStringLiteral("SQL Server Error: ")), qPrintable(message));
        // The prefix "SQL Server Error: " is 18 characters long, so the server's own text starts
        // at index 18.
        QCOMPARE(message.mid(18, 20), QStringLiteral("violation of PRIMARY"));
    }

    // A row that cannot be stored stops the save before anything is sent.
    void saveStopsWhenTheRowBeingEditedCannotBeStored()
    {
        Form form(*db_);
        form.openAjuste(day1);
        // Deletes the first row, a change that must not be sent either.
        form.CAjuste->Delete();
        form.CAjuste->Insert();
        form.CAjusteAJCI_PORC->SetAsCurrency(3.0);
        QString received;
        form.CAjuste->OnPostError = [&](TDataSet* dataSet, EDatabaseError& e, TDataAction& action) {
            QCOMPARE(dataSet, static_cast<TDataSet*>(form.CAjuste));
            received = e.Message;
            action = daAbort;
        };
        // The handler's daAbort makes ApplyUpdates raise EAbort. The row stays in insert state
        // with its value, and all four rows remain in the table.
        QCOMPARE(errorOf([&] { form.CAjuste->ApplyUpdates(-1); }), QStringLiteral("EAbort"));
        QCOMPARE(received, QStringLiteral("Field 'AJCI_ID' must have a value"));
        QCOMPARE(form.CAjuste->State(), dsInsert);
        QCOMPARE(form.CAjusteAJCI_PORC->AsCurrency(), Currency(3.0));
        QCOMPARE(scalar("select count(*) from AJUSTE_CIERRE").toInt(), 4);
        form.CAjuste->OnPostError = nullptr;
        // Without a handler, the error of posting reaches the caller with its own message.
        QCOMPARE(errorOf([&] { form.CAjuste->ApplyUpdates(-1); }), QStringLiteral("Field 'AJCI_ID' must have a value"));
    }

    // Disconnecting leaves the client dataset's rows and changes; saving connects again.
    void changesOutliveADisconnection()
    {
        Form form(*db_);
        form.openAjuste(day1);
        form.CAjuste->Delete();
        // Closing the connection keeps the client's two remaining rows and its pending deletion.
        form.Orbelon->SetConnected(false);
        QVERIFY(form.CAjuste->Active());
        QCOMPARE(form.CAjuste->RecordCount(), 2);
        QCOMPARE(form.CAjuste->ApplyUpdates(0), 0);
        QVERIFY(form.Orbelon->Connected());
        QCOMPARE(scalar("select count(*) from AJUSTE_CIERRE").toInt(), 3);
    }

    // --- Errors of opening ----------------------------------------------------------------

    void commandTextNeedsTheProvidersConsent()
    {
        Form form(*db_);
        form.CAjuste->CommandText = QStringLiteral("select * from AJUSTE_CIERRE");
        QCOMPARE(oleErrorOf([&] { form.CAjuste->Open(); }), QStringLiteral("CommandText changes are not allowed"));
        QVERIFY(!form.CAjuste->Active());
        // The leading CR, LF, tab and blanks are removed before the text reaches the query.
        form.CRepArticulos->CommandText = QStringLiteral("\r\n\t  select count(*) from AJUSTE_CIERRE");
        form.CRepArticulos->Open();
        QCOMPARE(form.SQLQuery1->SQL, QStringLiteral("select count(*) from AJUSTE_CIERRE"));
        QCOMPARE(form.CRepArticulos->Fields(0)->AsInteger(), 4);
    }

    void providerErrorsReachTheCallerTrimmed()
    {
        Form form(*db_);
        // A refused login: the connection's own text ends in a period.
        form.Orbelon->Params.SetValue(QStringLiteral("Password"), QStringLiteral("no es la clave"));
        // A wrong password makes connecting fail. The client dataset later receives that same
        // text, trimmed.
        const QString refused = errorOf([&] { form.Orbelon->SetConnected(true); });
        QVERIFY2(refused.endsWith(QLatin1Char('.')), qPrintable(refused));
        form.CRepArticulos->CommandText = QStringLiteral("select * from SERIE(3)");
        QCOMPARE(oleErrorOf([&] { form.CRepArticulos->Open(); }), EOleException::Trimmed(refused));
        QVERIFY(!EOleException::Trimmed(refused).endsWith(QLatin1Char('.')));
        QVERIFY(!form.CRepArticulos->Active());
        // A statement the server refuses.
        db_->Apply(*form.Orbelon);
        form.CRepArticulos->CommandText = QStringLiteral("select * from NO_EXISTE");
        const QString refusedStatement = oleErrorOf([&] { form.CRepArticulos->Open(); });
        QVERIFY2(refusedStatement.startsWith(QStringLiteral("SQL Server Error: ")), qPrintable(refusedStatement));
        QVERIFY(!form.SQLQuery1->Active());
        // Fetching the rest meets an error raised while the rows are produced.
        form.CRepArticulos->CommandText = QStringLiteral("select 1 / (1500 - I) from SERIE(2000)");
        form.CRepArticulos->Open();
        const QString fetchError = oleErrorOf([&] { form.CRepArticulos->Last(); });
        QVERIFY2(fetchError.startsWith(QStringLiteral("SQL Server Error: ")), qPrintable(fetchError));
    }

    // The posting procedure run through the posting chain: its work persists once the
    // client dataset is closed, so a second run finds nothing to post.
    void postingPersistsThroughTheChain()
    {
        Form form(*db_);
        const QDate today = QDate::currentDate();
        const QString text = QStringLiteral("select * from contado_pavonel_pref(%1, %2, %3)")
                                 .arg(QuotedStr(today.addMonths(-3).toString(Qt::ISODate)),
                                      QuotedStr(today.toString(Qt::ISODate)), QuotedStr(QStringLiteral("FV")));
        form.CRepArticulos->CommandText = text;
        form.CRepArticulos->Open();
        QVERIFY(!form.CRepArticulos->IsEmpty());
        // Closing and even disconnecting do not undo the first run, so the second run finds
        // nothing left to post.
        form.CRepArticulos->Close();
        form.Orbelon->SetConnected(false);
        form.CRepArticulos->Open();
        QVERIFY(form.CRepArticulos->IsEmpty());
        form.CRepArticulos->Close();
    }

    // A statement that fails part way through the first packet: the open fails and
    // nothing that the statement did before the failing row is kept.
    void openThatFailsPartWayKeepsNothing()
    {
        Form form(*db_);
        form.CRepArticulos->CommandText = QStringLiteral("select * from A_MEDIAS");
        const QString error = oleErrorOf([&] { form.CRepArticulos->Open(); });
        QVERIFY2(error.startsWith(QStringLiteral("SQL Server Error: exception")), qPrintable(error));
        QVERIFY(!form.CRepArticulos->Active());
        QVERIFY(!form.SQLQuery1->Active());
        // Rows 1 and 2 were inserted before the exception, and neither remains.
        QCOMPARE(scalar("select count(*) from HECHO").toInt(), 0);
        // The connection stays usable.
        form.CRepArticulos->CommandText = QStringLiteral("select * from SERIE(2)");
        form.CRepArticulos->Open();
        QCOMPARE(form.CRepArticulos->RecordCount(), 2);
    }

private:
    // Reads through a connection of its own, apart from any Form, so it shows what the database
    // holds, not what a form's client dataset has in memory.
    QVariant scalar(const char* sql)
    {
        TSQLConnection connection;
        db_->Apply(connection);
        TSQLQuery query;
        query.SQLConnection = &connection;
        query.SQL = QString::fromLatin1(sql);
        query.Open();
        const QVariant value = query.Row().value(0);
        query.Close();
        return value;
    }

    // AJUSTE_CIERRE as "start percentage factor" lines, in order.
    QStringList table()
    {
        // Joins the rows with '|', ordered by date and then percentage with nulls last, for
        // example "2023-03-01 19.0000 0.8000". A null percentage is written as "null".
        const QString lines = scalar("select list(AJCI_FECINI || ' ' || coalesce(AJCI_PORC, 'null') || ' ' || "
                                     "AJCI_FACTOR, '|') from (select * from AJUSTE_CIERRE "
                                     "order by AJCI_FECINI, AJCI_PORC nulls last)")
                                  .toString();
        return lines.split(QLatin1Char('|'));
    }

    // Created once in initTestCase and shared by every test; init puts the rows back before each
    // one.
    std::unique_ptr<TestDatabase> db_;
};

QTEST_GUILESS_MAIN(tst_TClientDataSet)
#include "tst_TClientDataSet.moc"
