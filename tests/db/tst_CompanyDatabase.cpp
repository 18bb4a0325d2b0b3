/*
 * Exercises the company database's posting procedure against a schema-only test database that
 * every test shares. initTestCase builds that database and one connection that stays open; init
 * empties the journal and invoices before each test and inserts six invoices. post runs the
 * procedure on the shared connection, while scalar reads the outcome through a separate
 * connection. The tests check how many invoices are posted for each date format, period and
 * prefix. They also check that a second run adds nothing, that a partly read result still posts
 * everything, that unparsable dates are refused and that the demo company has sales to post.
 */
#include "platform/data/EDatabaseError.h"
#include "platform/data/TSQLConnection.h"
#include "platform/data/TSQLQuery.h"
#include "support/TestDatabase.h"

#include <QtTest>

// The company database's posting procedure, run as the tool runs it: a query over
// "select * from contado_pavonel_pref(...)" whose result is read partly and closed.
class tst_CompanyDatabase : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void postsTheInvoicesOfThePeriod_data();
    void postsTheInvoicesOfThePeriod();
    void secondRunPostsNothing();
    void postingPersistsOnceTheResultIsClosed();
    void unparsableDateIsRefused_data();
    void unparsableDateIsRefused();
    void demoData();

private:
    // Runs the procedure; the number of rows returned (all read when readAll, else only
    // whether there is a first one: 0 or 1).
    int post(const QString& from, const QString& to, const QString& prefix, bool readAll = true);
    // Opens sql and returns the first column of its current row as a 64-bit integer, for counts
    // and sums.
    qint64 scalar(const QString& sql);

    // Built once in initTestCase and kept for the whole run; init only resets its rows.
    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<TSQLConnection> connection_;
};

void tst_CompanyDatabase::initTestCase()
{
    // Tables and procedure with no rows; init supplies the invoices each test starts from.
    db_ = std::make_unique<TestDatabase>(TestDatabase::SchemaOnly);
    QVERIFY2(db_->IsValid(), qPrintable(db_->ErrorText()));
    connection_ = std::make_unique<TSQLConnection>();
    db_->Apply(*connection_);
}

// Invoice FV 4 already carries entry 999, so the tests exclude 999 when they count what a run
// posted.
void tst_CompanyDatabase::init()
{
    // Four FV invoices in March 2023 (one already posted), one in April, one of PV.
    QVERIFY2(db_->Run(
        "delete from DIARIO_CONTABLE; delete from FACTURA_CONTADO;"
        "insert into FACTURA_CONTADO (FACO_PREFIJO, FACO_NUMERO, FACO_FECHA, FACO_BASE_0, FACO_BASE_5, FACO_BASE_19, FACO_IVA_5, FACO_IVA_19)"
        "  values ('FV', 1, '2023-03-01', 100, 200, 300, 10, 57);"
        "insert into FACTURA_CONTADO (FACO_PREFIJO, FACO_NUMERO, FACO_FECHA, FACO_BASE_19, FACO_IVA_19)"
        "  values ('FV', 2, '2023-03-15', 1000, 190);"
        "insert into FACTURA_CONTADO (FACO_PREFIJO, FACO_NUMERO, FACO_FECHA, FACO_BASE_0)"
        "  values ('FV', 3, '2023-03-31', 50);"
        "insert into FACTURA_CONTADO (FACO_PREFIJO, FACO_NUMERO, FACO_FECHA, FACO_BASE_0, FACO_ASIENTO)"
        "  values ('FV', 4, '2023-03-20', 70, 999);"
        "insert into FACTURA_CONTADO (FACO_PREFIJO, FACO_NUMERO, FACO_FECHA, FACO_BASE_0)"
        "  values ('FV', 5, '2023-04-01', 80);"
        "insert into FACTURA_CONTADO (FACO_PREFIJO, FACO_NUMERO, FACO_FECHA, FACO_BASE_0)"
        "  values ('PV', 1, '2023-03-10', 90);"),
        qPrintable(db_->ErrorText()));
}

int tst_CompanyDatabase::post(const QString& from, const QString& to, const QString& prefix, bool readAll)
{
    // Doubles each single quote and wraps the text in quotes, so the prefix O'B is sent as 'O''B'
    // and reaches the procedure as one value.
    auto literal = [](QString text) { return '\'' + text.replace('\'', "''") + '\''; };
    TSQLQuery query;
    query.SQLConnection = connection_.get();
    query.SQL = "select * from contado_pavonel_pref(" + literal(from) + ", " + literal(to) + ", " + literal(prefix) + ")";
    query.Open();
    int rows = 0;
    while (!query.Eof() && (readAll || rows == 0)) {
        ++rows;
        if (readAll)
            query.Next();
    }
    // Closing the result leaves the shared connection open; postingPersistsOnceTheResultIsClosed
    // checks that the posting survives this.
    query.Close();
    return rows;
}

qint64 tst_CompanyDatabase::scalar(const QString& sql)
{
    // Read through a connection of its own, so that only committed work is seen.
    TSQLConnection observer;
    db_->Apply(observer);
    TSQLQuery query;
    query.SQLConnection = &observer;
    query.SQL = sql;
    // The observer connection and its query are destroyed on return, after the value has been
    // read.
    query.Open();
    return query.Row().value(0).toLongLong();
}

void tst_CompanyDatabase::postsTheInvoicesOfThePeriod_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("posted");

    // With init's data, 1 to 31 March for FV covers invoices 1, 2 and 3, because 4 is already
    // posted and 5 falls in April.
    QTest::newRow("day first, slashes") << "01/03/2023" << "31/03/2023" << "FV" << 3;
    // 1/3 to 15/3 reaches only invoices 1 and 2.
    QTest::newRow("day first, no leading zeros") << "1/3/2023" << "15/3/2023" << "FV" << 2;
    QTest::newRow("day first, dots") << "01.03.2023" << "31.03.2023" << "FV" << 3;
    QTest::newRow("day first, dashes") << "01-03-2023" << "31-03-2023" << "FV" << 3;
    // Up to 30 April adds invoice 5, so invoices 1, 2, 3 and 5 are posted.
    QTest::newRow("ISO") << "2023-03-01" << "2023-04-30" << "FV" << 4;
    QTest::newRow("one day") << "31/03/2023" << "31/03/2023" << "FV" << 1;
    QTest::newRow("start after end") << "31/03/2023" << "01/03/2023" << "FV" << 0;
    QTest::newRow("other prefix") << "01/03/2023" << "31/03/2023" << "PV" << 1;
    QTest::newRow("unknown prefix") << "01/03/2023" << "31/03/2023" << "ZZ" << 0;
    // An empty, quoted or differently cased prefix matches no invoice, so nothing is posted.
    QTest::newRow("empty prefix") << "01/03/2023" << "31/03/2023" << "" << 0;
    QTest::newRow("prefix with a quote") << "01/03/2023" << "31/03/2023" << "O'B" << 0;
    QTest::newRow("prefix differs in case") << "01/03/2023" << "31/03/2023" << "fv" << 0;
}

void tst_CompanyDatabase::postsTheInvoicesOfThePeriod()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, prefix);
    QFETCH(int, posted);

    QCOMPARE(post(from, to, prefix), posted);
    // Leaving out the preset 999 makes this count equal the invoices this run posted.
    QCOMPARE(scalar("select count(*) from FACTURA_CONTADO where FACO_ASIENTO is not null and FACO_ASIENTO <> 999"), posted);
    // A posted invoice gets exactly one journal entry, so the distinct entry numbers equal the
    // posted count.
    QCOMPARE(scalar("select count(distinct DICO_ASIENTO) from DIARIO_CONTABLE"), posted);
    // Every entry balances.
    QCOMPARE(scalar("select count(*) from (select DICO_ASIENTO from DIARIO_CONTABLE group by DICO_ASIENTO"
                    " having sum(DICO_DEBITO) <> sum(DICO_CREDITO))"), 0);
}

void tst_CompanyDatabase::secondRunPostsNothing()
{
    QCOMPARE(post("01/03/2023", "31/03/2023", "FV"), 3);
    const qint64 lines = scalar("select count(*) from DIARIO_CONTABLE");
    // Invoice 1 has five nonzero amounts (three bases and two VAT amounts), giving 6 lines.
    // Invoice 2 has two amounts, giving 3 lines. Invoice 3 has one, giving 2 lines. That is 11
    // lines in all.
    QCOMPARE(lines, (1 + 5) + (1 + 2) + (1 + 1)); // a cash line, and one line per amount
    // Invoices posted by the first run are not picked up again: no rows come back and the journal
    // keeps its 11 lines.
    QCOMPARE(post("01/03/2023", "31/03/2023", "FV"), 0);
    QCOMPARE(scalar("select count(*) from DIARIO_CONTABLE"), lines);
    // The rest of a wider period is still posted.
    QCOMPARE(post("2023-01-01", "2023-12-31", "FV"), 1);
}

void tst_CompanyDatabase::postingPersistsOnceTheResultIsClosed()
{
    // The tool reads only the first row, then closes: everything is posted and kept.
    QCOMPARE(post("01/03/2023", "30/04/2023", "FV", false), 1);
    // The period runs to 30 April, so invoice 5 is posted as well; no FV invoice is left without
    // an entry.
    QCOMPARE(scalar("select count(*) from FACTURA_CONTADO where FACO_PREFIJO = 'FV' and FACO_ASIENTO is null"), 0);
    QCOMPARE(scalar("select count(distinct DICO_ASIENTO) from DIARIO_CONTABLE"), 4);
    // Debits are 100+200+300+10+57 = 667 for invoice 1, 1000+190 = 1190 for invoice 2, 50 for
    // invoice 3 and 80 for invoice 5.
    QCOMPARE(scalar("select cast(sum(DICO_DEBITO) as integer) from DIARIO_CONTABLE"), 667 + 1190 + 50 + 80);

    // The connection stays open after the result closes, as the tool leaves it.
    QVERIFY(connection_->Connected());
}

void tst_CompanyDatabase::unparsableDateIsRefused_data()
{
    QTest::addColumn<QString>("from");
    // Dates are read day first, so 31 cannot be taken as a month.
    QTest::newRow("month first") << "03/31/2023";
    QTest::newRow("two-digit year") << "31/03/23";
    QTest::newRow("mixed separators") << "31/03.2023";
    QTest::newRow("empty") << "";
    QTest::newRow("words") << "ayer";
}

void tst_CompanyDatabase::unparsableDateIsRefused()
{
    QFETCH(QString, from);
    try {
        post(from, "31/03/2023", "FV");
        QFAIL("no error");
    } catch (const EDatabaseError& e) {
        // The error names the procedure's exception and repeats the rejected text, with each part
        // ending in CRLF.
        const QString expected = QString::fromUtf8("SQL Server Error: exception 1\r\n-E_FECHA_NO_VALIDA\r\n"
                                                   "-Fecha no válida: ") + from + QStringLiteral("\r\n");
        QVERIFY2(e.Message.startsWith(expected), qPrintable(e.Message));
    }
    // A refused date leaves the journal empty; nothing is posted from the valid end of the period
    // either.
    QCOMPARE(scalar("select count(*) from DIARIO_CONTABLE"), 0);
}

void tst_CompanyDatabase::demoData()
{
    // A separate database with demo rows, so the shared schema-only database is not touched.
    TestDatabase demo(TestDatabase::WithDemoData);
    QVERIFY2(demo.IsValid(), qPrintable(demo.ErrorText()));
    TSQLConnection connection;
    demo.Apply(connection);
    TSQLQuery query;
    query.SQLConnection = &connection;

    query.SQL = "select list(distinct TAIV_PORC) from TARIFA_IVA";
    query.Open();
    QCOMPARE(query.Row().value(0).toString(), QStringLiteral("0.000000,5.000000,19.000000"));
    query.Close();

    query.SQL = "select count(*), min(FACO_FECHA), max(FACO_FECHA), count(distinct FACO_PREFIJO) from FACTURA_CONTADO"
                " where FACO_PREFIJO = 'CA'";
    query.Open();
    const int invoices = query.Row().value(0).toInt();
    const QDate first = query.Row().value(1).toDate();
    const QDate last = query.Row().value(2).toDate();
    query.Close();
    QVERIFY(invoices >= 9);
    QVERIFY(last <= QDate::currentDate());
    // The demo's CA invoices lie within the last three months, up to today.
    QVERIFY(first >= QDate::currentDate().addMonths(-3));

    // Today's month: the invoices up to today, and the one of the day itself, which the
    // demo adds only when today is none of the days it has invoices of (1, 5, 10, 15).
    const QDate today = QDate::currentDate();
    const bool invoiceDay = today.day() == 1 || today.day() == 5 || today.day() == 10 || today.day() == 15;
    // Day and month go in without leading zeros, for example '1/3/2023' to '12/3/2023'.
    query.SQL = QStringLiteral("select * from contado_pavonel_pref('1/%1/%2', '%3/%1/%2', 'CA')")
                    .arg(today.month()).arg(today.year()).arg(today.day());
    query.Open();
    int rows = 0;
    for (; !query.Eof(); query.Next())
        ++rows;
    query.Close();
    // On the 12th, for example, the invoices of days 1, 5 and 10 give 3, plus 1 for the demo's
    // invoice of the 12th, which is not an invoice day: 4 in all. On the 10th the result is 3,
    // with nothing added.
    QCOMPARE(rows, (today.day() >= 15 ? 4 : today.day() >= 10 ? 3 : today.day() >= 5 ? 2 : 1) + (invoiceDay ? 0 : 1));

    // The whole demo period, ISO dates: the rest of the invoices; then nothing.
    query.SQL = QStringLiteral("select * from contado_pavonel_pref('%1', '%2', 'CA')")
                    .arg(first.toString(Qt::ISODate), last.toString(Qt::ISODate));
    query.Open();
    int more = 0;
    for (; !query.Eof(); query.Next())
        ++more;
    query.Close();
    // The first run posted this month up to today; the wider run posts every remaining CA invoice,
    // so the two together count all of them.
    QCOMPARE(rows + more, invoices);
    // Reopening the same query finds every CA invoice of the period already posted.
    query.Open();
    QVERIFY(query.Eof());
    query.Close();
}

// Runs the test class under a non-GUI application object, since no window is created.
QTEST_GUILESS_MAIN(tst_CompanyDatabase)
#include "tst_CompanyDatabase.moc"
