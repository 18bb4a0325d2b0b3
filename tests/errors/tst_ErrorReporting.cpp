// The window's database error reporting against a real company database: what its
// creation binds, what a failing store or save logs and shows, how the failing operation
// ends, the errors that are not reported, and the packet size.

#include "platform/data/TClientDataSet.h"
#include "platform/data/TDataSetProvider.h"
#include "platform/data/TFMTBCDField.h"
#include "platform/data/TIntegerField.h"
#include "platform/data/TSQLConnection.h"
#include "platform/system/ShortDate.h"
#include "platform/ui/TEdit.h"
#include "platform/ui/TPanel.h"
#include "support/ErrorOf.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"
#include "support/WindowUnderTest.h"

#include <memory>

namespace {

using Kind = TMessageDisplay::Kind;
const QString kRequired = QStringLiteral("Field 'AJCI_ID' must have a value");

// The operations that store a row being inserted before they do their own work.
enum class Storing { Post, Save, Move, NewRow, FilterChange };

} // namespace

class tst_ErrorReporting : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<WindowUnderTest> t;
    Tfquelmira* w = nullptr;

    // The number of rows of AJUSTE_CIERRE that match a condition.
    int adjustmentRows(const QString& condition = QStringLiteral("1 = 1"))
    {
        return db->Scalar(QStringLiteral("select count(*) from AJUSTE_CIERRE where ") + condition).toInt();
    }

    void appendAdjustment(int id, int percentage)
    {
        w->CAjuste->Append();
        w->CAjusteAJCI_ID->SetAsInteger(id);
        w->CAjusteAJCI_PORC->SetAsCurrency(Currency(percentage));
        w->CAjuste->Post();
    }

    // The recorded requests as "kind:text", the error dialog's with its caption.
    QStringList requests() const
    {
        QStringList seen;
        for (const TMessageDisplay::Request& r : t->messages.requests) {
            switch (r.kind) {
            case Kind::Beep: seen << QStringLiteral("beep"); break;
            case Kind::ErrorDialog: seen << r.caption + QStringLiteral(":") + r.text; break;
            case Kind::ErrorDisplay: seen << QStringLiteral("display:") + r.text; break;
            case Kind::Message: seen << QStringLiteral("message:") + r.text; break;
            case Kind::Confirmation: seen << QStringLiteral("confirm:") + r.text; break;
            }
        }
        return seen;
    }

    // Saves one new row of the closing-adjustment table while the database holds what the
    // script setUp makes (taken away again by tearDown, once the window has let go of the
    // table). The number of rows that failed; -1 when a script fails.
    int saveOneRowUnder(const QString& setUp, const QString& tearDown)
    {
        if (!db->Run(setUp)) {
            qWarning("%s", qPrintable(db->ErrorText()));
            return -1;
        }
        w->CAjuste->Open();
        appendAdjustment(0, 9);
        const int failed = w->CAjuste->ApplyUpdates(0);
        w->CAjuste->Close();
        w->Orbelon->SetConnected(false);
        if (!db->Run(tearDown)) {
            qWarning("%s", qPrintable(db->ErrorText()));
            return -1;
        }
        return failed;
    }

    // The log less the date and time of its first entry: the user name, the message and
    // everything after it.
    QString logAfterStamp() const { return QString::fromLatin1(t->Log()).section(u',', 2); }

private slots:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>();
        QVERIFY2(db->IsValid(), qPrintable(db->ErrorText()));
    }
    void init()
    {
        QVERIFY2(db->Run(QStringLiteral("delete from AJUSTE_CIERRE;")), qPrintable(db->ErrorText()));
        t = std::make_unique<WindowUnderTest>();
        w = t->window.get();
        db->Apply(*w->Orbelon);
        w->Tusua->setText(QStringLiteral("ana"));
    }
    void cleanup()
    {
        t.reset();
        w = nullptr;
    }
    void cleanupTestCase() { db.reset(); }

    void creationBindsEveryChain()
    {
        for (TClientDataSet* c : {w->CRepArticulos, w->CAjuste, w->CTarifas}) {
            QCOMPARE(c->PacketRecords, 1000);
            QVERIFY(c->FetchOnDemand);
            QVERIFY(c->OnPostError && c->OnEditError && c->OnDeleteError);
        }
        for (TDataSetProvider* p : {w->PRepArticulos, w->PAjuste, w->Ptarifiva})
            QVERIFY(p->OnUpdateError);
        QVERIFY(requests().isEmpty());
    }

    void failedStoreIsReportedAndAborted_data()
    {
        QTest::addColumn<Storing>("storing");
        QTest::newRow("post") << Storing::Post;
        QTest::newRow("save") << Storing::Save;
        QTest::newRow("move") << Storing::Move;
        QTest::newRow("new row") << Storing::NewRow;
        QTest::newRow("filter change") << Storing::FilterChange;
    }
    // A row without AJCI_ID: reported once, the operation ends with the silent abort, and
    // the row stays being inserted with its values.
    void failedStoreIsReportedAndAborted()
    {
        QFETCH(Storing, storing);
        w->CAjuste->Open();
        w->CAjuste->Insert();
        w->CAjusteAJCI_PORC->SetAsCurrency(Currency(19));

        const QString outcome = errorOf([&] {
            switch (storing) {
            case Storing::Post: w->CAjuste->Post(); break;
            case Storing::Save: w->CAjuste->ApplyUpdates(0); break;
            case Storing::Move: w->CAjuste->First(); break;
            case Storing::NewRow: w->CAjuste->Append(); break;
            case Storing::FilterChange:
                w->CAjuste->SetFilter(QStringLiteral("AJCI_FECINI = ") + QuotedStr(DateToStr(QDate(2023, 3, 1))));
                w->CAjuste->SetFiltered(true);
                break;
            }
        });

        QCOMPARE(outcome, QStringLiteral("EAbort"));
        QCOMPARE(requests(), QStringList({"beep", "beep", "Error:Los campos AJCI_ID,  son obligatorios."}));
        QCOMPARE(logAfterStamp(), QStringLiteral("ana,") + kRequired + QStringLiteral("\r\n"));
        QCOMPARE(w->Panel5->Caption(), QStringLiteral("CAjuste: ") + kRequired);
        QVERIFY(w->Panel5->isHidden());
        QCOMPARE(w->CAjuste->State(), dsInsert);
        QCOMPARE(w->CAjusteAJCI_PORC->AsCurrency(), Currency(19));
        QVERIFY(!w->CAjuste->Filtered());
        QCOMPARE(adjustmentRows(), 0);
    }

    // An error raised by the handler itself (here the registry's) leaves the store in
    // place of the database error, before anything is logged or shown.
    void handlerFailureLeavesTheStore()
    {
        t->installation.WriteRegistry(TestInstallation::Export(QStringLiteral("\"Directorio\"=dword:00000001")));
        w->CAjuste->Open();
        w->CAjuste->Insert();
        QCOMPARE(errorOf([&] { w->CAjuste->Post(); }), QStringLiteral("Invalid data type for 'Directorio'"));
        QVERIFY(requests().isEmpty());
        QCOMPARE(w->CAjuste->State(), dsInsert);
    }

    void saveStopsAtTheFirstFailingRow_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("rowsLeft");
        // Sent in order: a new row, one whose identifier is taken, another new row. Under
        // the limit 0 the save is rolled back; under -1 the row before the failure stays.
        QTest::newRow("limit 0") << 0 << 1;
        QTest::newRow("no limit") << -1 << 2;
    }
    void saveStopsAtTheFirstFailingRow()
    {
        QFETCH(int, limit);
        QFETCH(int, rowsLeft);
        QVERIFY(db->Run(QStringLiteral("insert into AJUSTE_CIERRE values (5, '2023-03-01', '2023-03-01', 7, 0.8);")));
        w->CAjuste->Open();
        appendAdjustment(0, 1);
        appendAdjustment(5, 2);
        appendAdjustment(0, 3);
        const QString caption = w->Panel5->Caption();

        QCOMPARE(w->CAjuste->ApplyUpdates(limit), 1);

        QCOMPARE(requests(), QStringList({"beep", "Error:Ya existe el registro en la tabla Ajuste"}));
        // The server's message spans lines; the entry holds it whole, once.
        const QString entry = logAfterStamp();
        QVERIFY2(entry.startsWith(QStringLiteral("ana,SQL Server Error: violation of PRIMARY")), qPrintable(entry));
        QVERIFY(entry.endsWith(QStringLiteral("\r\n")));
        QCOMPARE(entry.count(QStringLiteral("ana,")), 1);
        QCOMPARE(w->Panel5->Caption(), caption);
        QCOMPARE(adjustmentRows(), rowsLeft);
        QCOMPARE(adjustmentRows(QStringLiteral("AJCI_PORC = 3")), 0);
    }

    void rowChangedByAnotherUserIsShownAsItCame()
    {
        QVERIFY(db->Run(QStringLiteral("insert into AJUSTE_CIERRE values (7, '2023-03-01', '2023-03-01', 19, 0.8);")));
        w->CAjuste->Open();
        w->CAjuste->Edit();
        w->CAjusteAJCI_FACTOR->SetAsCurrency(Currency(0.9));
        w->CAjuste->Post();
        QVERIFY(db->Run(QStringLiteral("update AJUSTE_CIERRE set AJCI_FACTOR = 0.7;")));

        QCOMPARE(w->CAjuste->ApplyUpdates(0), 1);
        QCOMPARE(requests(), QStringList({"beep", "Error:Record not found or changed by another user"}));
        QCOMPARE(logAfterStamp(), QStringLiteral("ana,Record not found or changed by another user\r\n"));
    }

    // Checks made before a row is touched are no row errors: the default error display
    // shows them, unlogged.
    void deletingWithoutRowsIsNotReported()
    {
        w->CAjuste->Open();
        QCOMPARE(errorOf([&] { w->CAjuste->Delete(); }),
                 QStringLiteral("Cannot perform this operation on an empty dataset"));
        QVERIFY(requests().isEmpty());
        QVERIFY(!QFile::exists(t->LogPath()));
    }

    // The posting chain fetches one packet of 1000 rows and asks for no more; the VAT-rate
    // list, read to its end, arrives whole.
    void clientDataSetsFetchPacketsOf1000Rows()
    {
        QVERIFY2(db->Run(QStringLiteral(
                     "set term ^ ;\n"
                     "execute block as declare i integer = 1; begin while (i <= 2500) do begin "
                     "insert into TARIFA_IVA (TAIV_CODIGO, TAIV_PORC) values ('P' || :i, 100 + :i); i = i + 1; "
                     "end end^\n"
                     "set term ; ^")),
                 qPrintable(db->ErrorText()));
        w->CRepArticulos->CommandText = QStringLiteral(
            "select first 1500 r1.RDB$RELATION_ID from RDB$RELATIONS r1 cross join RDB$RELATIONS r2");
        w->CRepArticulos->Open();
        QCOMPARE(w->CRepArticulos->RecordCount(), 1000);

        w->CTarifas->Open();
        int rates = 0;
        for (; !w->CTarifas->Eof(); w->CTarifas->Next())
            ++rates;
        QCOMPARE(rates, 2503);  // the demo's three rates and the 2500 added
        QVERIFY(db->Run(QStringLiteral("delete from TARIFA_IVA where TAIV_CODIGO starting with 'P';")));
    }

    // A trigger refuses every new row with an exception whose text is given, which the
    // server passes on in UTF-8. It cuts such a text at 1023 bytes, which can fall inside a
    // two-byte letter: the dialog and the log get every whole letter and no broken one.
    void serverMessagesKeepTheirLetters_data()
    {
        QTest::addColumn<QString>("text");     // the exception's text, an SQL expression
        QTest::addColumn<QString>("shown");    // its line in the message
        QTest::addColumn<QByteArray>("logged");
        QTest::newRow("cut inside a two-byte letter")
            << "rpad('', 1100, _utf8 '\u00f1')" << QString(511, QChar(0xF1)) << QByteArray(511, '\xF1');
        QTest::newRow("a Windows code page text ending in an accented letter")
            << "cast('Ya se contabiliz\u00f3' as varchar(30) character set win1252)"
            << "Ya se contabiliz\u00f3" << QByteArray("Ya se contabiliz\xF3");
    }
    void serverMessagesKeepTheirLetters()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QByteArray, logged);
        const int failed = saveOneRowUnder(QStringLiteral("create exception E_PRUEBA 'x';\n"
                                                          "set term ^ ;\n"
                                                          "create trigger AJCI_PRUEBA for AJUSTE_CIERRE before insert as "
                                                          "begin exception E_PRUEBA %1; end^\n"
                                                          "set term ; ^")
                                               .arg(text),
                                           QStringLiteral("drop trigger AJCI_PRUEBA;\ndrop exception E_PRUEBA;"));
        QCOMPARE(failed, 1);
        const QStringList seen = requests();
        QCOMPARE(seen.size(), 2);
        // The client starts every message but the first on a line of its own, after "-".
        QVERIFY2(seen.at(1).contains(QStringLiteral("\r\n-") + shown + QStringLiteral("\r\n-At trigger 'AJCI_PRUEBA'")),
                 qPrintable(seen.at(1).left(60) + seen.at(1).right(60)));
        const QByteArray log = t->Log();
        QVERIFY2(log.contains("\r\n-" + logged + "\r\n-At trigger 'AJCI_PRUEBA'"), log.left(200).constData());
        QVERIFY(log.endsWith("\r\n"));
    }

    // Last: it adds a foreign key to the adjustment table and takes it away again.
    void foreignKeyViolationIsTranslated()
    {
        const int failed = saveOneRowUnder(
            QStringLiteral("create table TASA (TASA_PORC numeric(15,4) not null primary key);\n"
                           "alter table AJUSTE_CIERRE add constraint FK_AJCI_TASA foreign key (AJCI_PORC) "
                           "references TASA (TASA_PORC);"),
            QStringLiteral("alter table AJUSTE_CIERRE drop constraint FK_AJCI_TASA;\ndrop table TASA;"));
        QCOMPARE(failed, 1);
        QCOMPARE(requests(), QStringList({"beep", "Error:Está borrando o insertando un registro en la tabla Ajuste que "
                                                  "tiene una relación con otra tabla."}));
    }
};

QUELMIRA_TEST_MAIN(tst_ErrorReporting)
#include "tst_ErrorReporting.moc"
