/*
 * Checks the window's data components against a full test database: that each named component
 * exists with its exact dynamic type, is owned by the window and owns nothing, that the three
 * provider chains are wired as laid out, that the adjustment dataset's five fields match the
 * table's columns, and that data flows through the window's own connection. A WindowUnderTest is
 * built for each test and holds both the window and the message recorder, so the window can be
 * released mid-test and the messages checked afterwards.
 */
#include "platform/data/ConnectionDefaults.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TDataSetProvider.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TDateField.h"
#include "platform/data/TFMTBCDField.h"
#include "platform/data/TIntegerField.h"
#include "platform/data/TSQLConnection.h"
#include "platform/data/TSQLQuery.h"
#include "platform/data/TSQLTable.h"
#include "startup/Tfquelmira.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"
#include "support/WindowUnderTest.h"

#include <memory>
#include <typeinfo>

// The window's data components: the connection and the three dataset chains as the layout
// builds them, and their work against a real company database.
class tst_Tfquelmira_data : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // Holds the window and its message recorder for one test.
    std::unique_ptr<WindowUnderTest> w;
    // A plain alias of the window, valid only while w holds it; cleared before w is reset.
    Tfquelmira* form = nullptr;

private slots:
    void initTestCase()
    {
        // A full database, unlike the schema-only one: TARIFA_IVA already holds three distinct
        // rates.
        db = std::make_unique<TestDatabase>();
        QVERIFY2(db->IsValid(), qPrintable(db->ErrorText()));
    }
    void init()
    {
        w = std::make_unique<WindowUnderTest>();
        form = w->window.get();
    }
    void cleanup()
    {
        form = nullptr;
        w.reset();
    }
    void cleanupTestCase() { db.reset(); }

    void dataComponentsBelongToTheWindow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("type");
        // The type_info references are reduced to their names as bytes for the data rows, since
        // the rows carry values.
        const QList<std::pair<const char*, const std::type_info&>> components = {
            {"SQLQuery1", typeid(TSQLQuery)},
            {"PRepArticulos", typeid(TDataSetProvider)},
            {"CRepArticulos", typeid(TClientDataSet)},
            {"Orbelon", typeid(TSQLConnection)},
            {"TAjuste", typeid(TSQLTable)},
            {"PAjuste", typeid(TDataSetProvider)},
            {"CAjuste", typeid(TClientDataSet)},
            {"CAjusteAJCI_ID", typeid(TIntegerField)},
            {"CAjusteAJCI_FECINI", typeid(TDateField)},
            {"CAjusteAJCI_FECFIN", typeid(TDateField)},
            {"CAjusteAJCI_PORC", typeid(TFMTBCDField)},
            {"CAjusteAJCI_FACTOR", typeid(TFMTBCDField)},
            {"DAjuste", typeid(TDataSource)},
            {"Ptarifiva", typeid(TDataSetProvider)},
            {"CTarifas", typeid(TClientDataSet)},
            {"QTarifas", typeid(TSQLQuery)},
        };
        for (const auto& [name, type] : components)
            QTest::newRow(name) << QString::fromLatin1(name) << QByteArray(type.name());
    }
    void dataComponentsBelongToTheWindow()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, type);
        TComponent* component = form->FindComponent(name);
        QVERIFY(component);
        // typeid on the dereferenced polymorphic pointer gives the most derived type, so a
        // subclass of the expected type fails.
        QCOMPARE(QByteArray(typeid(*component).name()), type);
        QCOMPARE(component->Owner(), static_cast<TComponent*>(form));
        // The error handler binding walks into any component that owns others.
        QCOMPARE(component->ComponentCount(), 0);
    }

    void chainsAreLinkedAsDesigned()
    {
        QCOMPARE(form->SQLQuery1->SQLConnection, form->Orbelon);
        QVERIFY(form->SQLQuery1->SQL.isEmpty());
        QCOMPARE(form->PRepArticulos->DataSet, form->SQLQuery1);
        // poAllowCommandText lets the client's CommandText run through SQLQuery1, whose own SQL
        // stays empty.
        QCOMPARE(form->PRepArticulos->Options, TProviderOptions(poAllowCommandText));
        QCOMPARE(form->CRepArticulos->ProviderName, QStringLiteral("PRepArticulos"));
        QVERIFY(form->CRepArticulos->CommandText.isEmpty());

        QCOMPARE(form->TAjuste->SQLConnection, form->Orbelon);
        QCOMPARE(form->TAjuste->TableName, QStringLiteral("AJUSTE_CIERRE"));
        QVERIFY(!form->TAjuste->GetMetadata);
        QCOMPARE(form->PAjuste->DataSet, form->TAjuste);
        QCOMPARE(form->PAjuste->Options, TProviderOptions());
        QCOMPARE(form->PAjuste->UpdateMode, upWhereAll);
        QCOMPARE(form->CAjuste->ProviderName, QStringLiteral("PAjuste"));
        QCOMPARE(form->DAjuste->DataSet(), form->CAjuste);
        QVERIFY(form->DAjuste->AutoEdit);

        QCOMPARE(form->QTarifas->SQLConnection, form->Orbelon);
        QCOMPARE(form->Ptarifiva->DataSet, form->QTarifas);
        QCOMPARE(form->Ptarifiva->Options, TProviderOptions(poAllowCommandText));
        QCOMPARE(form->CTarifas->ProviderName, QStringLiteral("Ptarifiva"));
        // The rates query lives on the client dataset; QTarifas carries no SQL of its own.
        QCOMPARE(form->CTarifas->CommandText, QStringLiteral("SELECT DISTINCT TAIV_PORC FROM TARIFA_IVA"));

        for (TCustomSQLDataSet* server : {static_cast<TCustomSQLDataSet*>(form->SQLQuery1),
                                          static_cast<TCustomSQLDataSet*>(form->TAjuste),
                                          static_cast<TCustomSQLDataSet*>(form->QTarifas)}) {
            // Each of the three server-side datasets has MaxBlobSize -1 and is closed at creation.
            QCOMPARE(server->MaxBlobSize, -1);
            QVERIFY(!server->Active());
        }
        for (TClientDataSet* client : {form->CRepArticulos, form->CAjuste, form->CTarifas}) {
            QVERIFY(!client->Active());
            // All three client datasets start closed and fetch on demand.
            QVERIFY(client->FetchOnDemand);
        }
        QVERIFY(!form->Orbelon->Connected());
        QCOMPARE(form->Orbelon->DriverName, QStringLiteral("Interbase"));
        // The thirteen lines with the installation's defaults; nothing connects at creation.
        QCOMPARE(QStringList(form->Orbelon->Params), QStringList(ConnectionDefaults::Params()));
    }

    void adjustmentFieldsAreTheTablesColumns()
    {
        const QList<TField*> fields = {form->CAjusteAJCI_ID, form->CAjusteAJCI_FECINI, form->CAjusteAJCI_FECFIN,
                                       form->CAjusteAJCI_PORC, form->CAjusteAJCI_FACTOR};
        const QStringList names = {"AJCI_ID", "AJCI_FECINI", "AJCI_FECFIN", "AJCI_PORC", "AJCI_FACTOR"};
        const QStringList labels = {"AJCI_ID", "F.Desde", "F.Hasta", "Porc", "Factor"};
        // Five fields in column order; only AJCI_ID is required.
        QCOMPARE(form->CAjuste->FieldCount(), 5);
        for (int i = 0; i < fields.size(); ++i) {
            QCOMPARE(form->CAjuste->Fields(i), fields[i]);
            QCOMPARE(fields[i]->FieldName, names[i]);
            QCOMPARE(fields[i]->DisplayName(), labels[i]);
            QCOMPARE(fields[i]->Required, i == 0);
        }
        for (TFMTBCDField* decimal : {form->CAjusteAJCI_PORC, form->CAjusteAJCI_FACTOR}) {
            // Both decimal fields have precision 15 and size 4.
            QCOMPARE(decimal->Precision, 15);
            QCOMPARE(decimal->Size, 4);
        }
    }

    void chainsReadThroughTheWindowsConnection()
    {
        // Points the window's connection at the test database; the window has not connected before
        // this.
        db->Apply(*form->Orbelon);
        // Opening the client dataset connects Orbelon through the chain, as the next check shows.
        form->CTarifas->Open();
        QVERIFY(form->Orbelon->Connected());
        QList<qint64> rates;
        for (; !form->CTarifas->Eof(); form->CTarifas->Next())
            rates << form->CTarifas->Fields(0)->AsCurrency().Units();
        // Sorted, because DISTINCT gives the rates in no fixed order; they are compared as raw
        // currency units.
        std::sort(rates.begin(), rates.end());
        QCOMPARE(rates, QList<qint64>({0, 50000, 190000}));

        form->CAjuste->Open();
        QVERIFY(form->CAjuste->IsEmpty());
        QCOMPARE(form->CAjuste->FieldByName(QStringLiteral("AJCI_PORC")), form->CAjusteAJCI_PORC);

        form->CRepArticulos->CommandText =
            QStringLiteral("select * from contado_pavonel_pref('2000-01-01', '2000-01-31', 'FV')");
        form->CRepArticulos->Open();
        QVERIFY(form->CRepArticulos->IsEmpty());
    }

    void releasingTheWindowSavesNothing()
    {
        db->Apply(*form->Orbelon);
        form->CAjuste->Open();
        form->CAjuste->Insert();
        form->CAjusteAJCI_ID->SetAsInteger(0);
        form->CAjusteAJCI_PORC->SetAsCurrency(Currency(19));
        // The posted record stays in the client's change log; nothing applies it.
        form->CAjuste->Post();
        QCOMPARE(form->CAjuste->ChangeCount(), 1);
        form->CTarifas->PacketRecords = 1;  // leaves QTarifas open on the rest of the list
        form->CTarifas->Open();
        QVERIFY(form->QTarifas->Active());

        // The window goes while CAjuste holds one unapplied change and QTarifas is still open; the
        // table must stay empty and no message may appear.
        w->window.reset();
        QCOMPARE(db->Scalar(QStringLiteral("select count(*) from AJUSTE_CIERRE")).toInt(), 0);
        QVERIFY(w->messages.requests.isEmpty());
    }
};

QUELMIRA_TEST_MAIN(tst_Tfquelmira_data)
#include "tst_Tfquelmira_data.moc"
