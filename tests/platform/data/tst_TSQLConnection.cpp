/*
 * Tests a database connection layer against a live server, covering parameter lists, error texts,
 * logins, statements with bound parameters, transactions, isolation, lock waits and a generation
 * counter. One TestDatabase is built in initTestCase and kept in db_. Each test applies its
 * settings to fresh TSQLConnection objects. cleanup empties both tables after every test function
 * and every data row, so each count a test checks starts from zero. The helpers in the anonymous
 * namespace capture the text of an EDatabaseError, read a single value, or count rows by opening,
 * stepping and closing a dataset.
 */
#include "platform/data/ConnectionDefaults.h"
#include "platform/data/DbxError.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/TSQLConnection.h"
#include "platform/data/TSQLQuery.h"
#include "platform/data/TSQLTable.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QGuiApplication>
#include <QtTest>
#include <limits>

namespace {

// The text of the EDatabaseError that call raises; a test failure when it raises none.
template <class F>
QString errorOf(F&& call)
{
    // Only EDatabaseError is caught; any other exception leaves the test function unhandled.
    try {
        call();
    } catch (const EDatabaseError& e) {
        return e.Message;
    }
    // The sentinel matches no expected message, so a comparison shows it when nothing was raised;
    // tests that expect success compare against it directly.
    return QStringLiteral("<no error>");
}

QString connectionFailed(const QString& serverText)
{
    // The expected text has the layer's line, a CR LF, then the 18-character prefix "SQL Server
    // Error: " before the server's text, which therefore starts at index 18.
    return QStringLiteral("dbExpress Error: [0x0015]: Connection failed\r\nSQL Server Error: ") + serverText;
}

// The single value of a one-row, one-column query.
QVariant scalar(TSQLConnection& connection, const QString& sql)
{
    TSQLQuery query;
    query.SQLConnection = &connection;
    query.SQL = sql;
    query.Open();
    // Eof straight after Open means no row, and the result is then an invalid QVariant, which
    // toInt and toLongLong read as 0. If Open throws, Close is skipped and the exception reaches
    // the caller, as the connection-loss test needs.
    const QVariant value = query.Eof() ? QVariant() : query.Row().value(0);
    query.Close();
    return value;
}

int rowCount(TCustomSQLDataSet& dataSet)
{
    int n = 0;
    // Open connects the dataset's connection when it is down, so this count also tells which
    // database the current Params reach.
    dataSet.Open();
    for (; !dataSet.Eof(); dataSet.Next())
        ++n;
    // Closing lets the next call run the statement again instead of reusing a finished cursor.
    dataSet.Close();
    return n;
}

} // namespace

class tst_TSQLConnection : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void params_data();
    void params();
    void errorText_data();
    void errorText();

    void refusedLogin_data();
    void refusedLogin();
    void clientLibraryErrors_data();
    void clientLibraryErrors();
    void missingDatabase();

    void disconnectClosesServerSideDataSets();
    void dataSetConnectsWithParamsHeldThen();
    void refusedStatement();
    void readsColumnsAndValues();
    void tableNameIsAnIdentifier();
    void executeUpdateBindsParameters();
    void parameterRefusesWhatItsTypeCannotHold_data();
    void parameterRefusesWhatItsTypeCannotHold();
    void saveCommitsOrRollsBack();
    void disconnectRollsBackUnfinishedSave();
    void statementFailureRollsBackItsOwnTransaction();
    void serverCharSet_data();
    void serverCharSet();
    void waitOnLocks();
    void isolation_data();
    void isolation();
    void commitRetain();
    void generationChangesAtLoginAndWhenTheConnectionIsLost();

private:
    // Created in initTestCase, not in the constructor, so a failure to build the database is
    // reported there through QVERIFY2.
    std::unique_ptr<TestDatabase> db_;
};

void tst_TSQLConnection::initTestCase()
{
    // If this check fails, initTestCase fails and QtTest skips every other test.
    db_ = std::make_unique<TestDatabase>(TestDatabase::SchemaOnly);
    QVERIFY2(db_->IsValid(), qPrintable(db_->ErrorText()));
}

void tst_TSQLConnection::cleanup()
{
    // Each test starts from empty tables, whatever the one before left.
    TSQLConnection cleaner;
    // The deletes run on a connection of their own with no save open, so each commits as soon as
    // it ends.
    db_->Apply(cleaner);
    cleaner.ExecuteUpdate("delete from AJUSTE_CIERRE", {}, {});
    cleaner.ExecuteUpdate("delete from TARIFA_IVA", {}, {});
}

// --- Params ------------------------------------------------------------------------------

void tst_TSQLConnection::params_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("readBack");

    // The rows below fix how SetValue works. Names match without regard to case, and the matched
    // line is rewritten in place using the caller's spelling. A missing name is appended. An empty
    // value removes the line. The value is everything after the first '='. Only the first matching
    // line changes. A line with no '=' matches no name.
    const QStringList base{"DriverName=Interbase", "Database=x.fdb", "Password=old", "User_Name=sysdba"};
    QTest::newRow("replaces in place") << base << "Database" << "srv/datos/001/orbelon.fdb"
        << QStringList{"DriverName=Interbase", "Database=srv/datos/001/orbelon.fdb", "Password=old", "User_Name=sysdba"}
        << "srv/datos/001/orbelon.fdb";
    QTest::newRow("lower-case name replaces the line, keeping its place") << base << "password" << "clave"
        << QStringList{"DriverName=Interbase", "Database=x.fdb", "password=clave", "User_Name=sysdba"} << "clave";
    QTest::newRow("appends when missing") << base << "RoleName" << "R"
        << QStringList{"DriverName=Interbase", "Database=x.fdb", "Password=old", "User_Name=sysdba", "RoleName=R"} << "R";
    QTest::newRow("empty value deletes") << base << "PASSWORD" << ""
        << QStringList{"DriverName=Interbase", "Database=x.fdb", "User_Name=sysdba"} << "";
    QTest::newRow("value after the first =") << base << "Password" << "a=b=c"
        << QStringList{"DriverName=Interbase", "Database=x.fdb", "Password=a=b=c", "User_Name=sysdba"} << "a=b=c";
    // "A" and "a" are the same name, so only the first line, A=1, becomes A=3.
    QTest::newRow("first of two lines of that name") << QStringList{"A=1", "a=2"} << "A" << "3"
        << QStringList{"A=3", "a=2"} << "3";
    QTest::newRow("line without = is no name") << QStringList{"Database", "X=1"} << "Database" << "d"
        << QStringList{"Database", "X=1", "Database=d"} << "d";
}

void tst_TSQLConnection::params()
{
    QFETCH(QStringList, before);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QStringList, after);
    QFETCH(QString, readBack);

    TSQLConnection connection;
    connection.Params = TStrings(before);
    connection.Params.SetValue(name, value);
    QCOMPARE(QStringList(connection.Params), after);
    // Reading back with the name upper-cased checks that lookup ignores case too; a removed line
    // reads as empty.
    QCOMPARE(connection.Params.Values(name.toUpper()), readBack);
}

void tst_TSQLConnection::errorText_data()
{
    QTest::addColumn<long>("code");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("text");

    // Text is chosen as follows. A known layer code with server text gives both lines joined by CR
    // LF. A code the layer has no line for gives only the server text. No server text gives the
    // layer's line. With neither, the previous error is repeated, or, if there is none, an
    // unknown-code text naming the number in decimal.
    QTest::newRow("refused login") << long(DbxError::ConnectionFailed) << "Your user name..." << ""
        << "dbExpress Error: [0x0015]: Connection failed\r\nSQL Server Error: Your user name...";
    QTest::newRow("server text only") << 335544665L << "violation of PRIMARY" << "old"
        << "SQL Server Error: violation of PRIMARY";
    QTest::newRow("layer's code only") << long(DbxError::ConnectionFailed) << "" << "old"
        << "dbExpress Error: [0x0015]: Connection failed";
    QTest::newRow("nothing: previous error") << 335544665L << "" << "the previous one" << "the previous one";
    QTest::newRow("nothing, no previous error") << 335544665L << "" << ""
        << "dbExpress Error: Unknown Error Code '335544665'";
}

void tst_TSQLConnection::errorText()
{
    QFETCH(long, code);
    QFETCH(QString, server);
    QFETCH(QString, previous);
    QFETCH(QString, text);
    QCOMPARE(DbxError::Text(code, server, previous), text);
}

// --- Connecting --------------------------------------------------------------------------

void tst_TSQLConnection::refusedLogin_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("serverText");

    // The missing file sits in the test database's own folder, so the row reaches the same server
    // and fails only on the file.
    const QString missing = db_->Folder() + QStringLiteral("/no-such.fdb");
    QTest::newRow("wrong password") << db_->ConnectionString() << "wrong"
        << "Your user name and password are not defined. Ask your database administrator to set up a Firebird login.";
    QTest::newRow("missing database file") << TestDatabase::Host() + ':' + missing << TestDatabase::Password()
        << QStringLiteral("I/O error during \"open\" operation for file \"%1\"\r\n-Error while trying to open file\r\n"
                          "-No such file or directory").arg(missing);
    // A port on the local host where no server is expected to listen, so the request fails at the
    // network level.
    QTest::newRow("no server listening") << "127.0.0.1/3099:/x.fdb" << TestDatabase::Password()
        << "Unable to complete network request to host \"127.0.0.1\".\r\n-Failed to establish a connection.";
}

void tst_TSQLConnection::refusedLogin()
{
    QFETCH(QString, database);
    QFETCH(QString, password);
    QFETCH(QString, serverText);

    TSQLConnection connection;
    db_->Apply(connection);
    connection.Params.SetValue("Database", database);
    connection.Params.SetValue("Password", password);
    // setOverrideCursor pushes onto a stack. Whatever cursor the layer sets while connecting must
    // be popped again even when the login fails, or the top would no longer be the arrow pushed
    // here.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor); // the layer must restore what it finds
    const QString text = errorOf([&] { connection.SetConnected(true); });
    // The whole text is the connection-failure line plus the server's own text, traced through
    // connectionFailed.
    QCOMPARE(text, connectionFailed(serverText));
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    // Pops the cursor pushed above, leaving the stack as it was before the test.
    QGuiApplication::restoreOverrideCursor();
    QVERIFY(!connection.Connected());
    // The server's text begins at position 19, where the error handler reads it.
    QCOMPARE(text.section(QStringLiteral("\r\n"), 1).mid(18), serverText);
}

void tst_TSQLConnection::clientLibraryErrors_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("text");
    QTest::newRow("library missing") << "libfbclient-missing.so.2" << "fb_get_master_interface"
                                     << "Unable to Load libfbclient-missing.so.2";
    QTest::newRow("entry missing") << "libfbclient.so.2" << "fb_get_no_such_interface"
                                   << "Unable to Find Procedure fb_get_no_such_interface";
}

void tst_TSQLConnection::clientLibraryErrors()
{
    QFETCH(QString, library);
    QFETCH(QString, entry);
    QFETCH(QString, text);

    TSQLConnection connection;
    db_->Apply(connection);
    // A wrong library name or entry point fails with the loader's own text, which is not wrapped
    // in the connection-failure line.
    connection.VendorLib = library;
    connection.GetDriverFunc = entry;
    QCOMPARE(errorOf([&] { connection.SetConnected(true); }), text);
    QVERIFY(!connection.Connected());
    // A later attempt with the right library succeeds.
    connection.VendorLib = QStringLiteral("libfbclient.so.2");
    connection.GetDriverFunc = QStringLiteral("fb_get_master_interface");
    // The failed load leaves nothing behind that stops a later load from succeeding.
    connection.SetConnected(true);
    QVERIFY(connection.Connected());
}

void tst_TSQLConnection::missingDatabase()
{
    TSQLConnection connection;
    db_->Apply(connection);
    // A value of only blanks and control characters counts as missing, just like an absent one.
    connection.Params.SetValue("Database", " \t\r\n ");
    // Raised before the client is loaded: the missing library is not met.
    connection.VendorLib = QStringLiteral("libfbclient-missing.so.2");
    QCOMPARE(errorOf([&] { connection.SetConnected(true); }), QStringLiteral("Missing Database property"));
    // An empty value removes the Database line altogether, so this second case has no Database
    // parameter at all.
    connection.Params.SetValue("Database", QString());
    QCOMPARE(errorOf([&] { connection.SetConnected(true); }), QStringLiteral("Missing Database property"));

    // Blanks and control characters around the name are dropped.
    connection.VendorLib = QStringLiteral("libfbclient.so.2");
    connection.Params.SetValue("Database", " \t" + db_->ConnectionString() + "\r\n ");
    connection.SetConnected(true);
    QVERIFY(connection.Connected());
}

void tst_TSQLConnection::disconnectClosesServerSideDataSets()
{
    TSQLConnection connection;
    db_->Apply(connection);
    TSQLTable table;
    table.SQLConnection = &connection;
    table.TableName = QStringLiteral("TARIFA_IVA");
    TSQLQuery query;
    query.SQLConnection = &connection;
    query.SQL = QStringLiteral("select 1 from rdb$database");
    // The first Open logs the connection in; the second dataset reuses it.
    table.Open();
    query.Open();
    QVERIFY(connection.Connected());

    // Disconnecting closes every dataset that uses the connection, whatever kind it is.
    connection.SetConnected(false);
    QVERIFY(!connection.Connected());
    QVERIFY(!table.Active());
    QVERIFY(!query.Active());
    connection.SetConnected(false); // closed already: nothing happens

    // Reopening a dataset connects again.
    query.Open();
    QVERIFY(connection.Connected());
    // rdb$database has a single row, so the reopened query yields exactly the value 1.
    QCOMPARE(query.Row().value(0).toInt(), 1);
}

void tst_TSQLConnection::dataSetConnectsWithParamsHeldThen()
{
    // This second database gets one row while db_ has none after cleanup, so a count of 0 or 1
    // shows which database a connection reached.
    TestDatabase other(TestDatabase::SchemaOnly);
    QVERIFY2(other.IsValid(), qPrintable(other.ErrorText()));
    QVERIFY(other.Run("insert into TARIFA_IVA values ('X', 'x', 7);"));

    TSQLConnection connection;
    db_->Apply(connection);
    TSQLTable table;
    table.SQLConnection = &connection;
    table.TableName = QStringLiteral("TARIFA_IVA");
    QCOMPARE(rowCount(table), 0); // opened the first database
    QVERIFY(connection.Connected());

    // Parameters changed while connected take effect at the next connection.
    connection.Params.SetValue("Database", other.ConnectionString());
    // Still 0: the connection stays logged in to the first database until it is closed.
    QCOMPARE(rowCount(table), 0);
    connection.SetConnected(false);
    // After the disconnect, the count's Open logs in with the new Database value and finds the one
    // row.
    QCOMPARE(rowCount(table), 1);

    // A refused login is raised by the open that tried it.
    connection.SetConnected(false);
    connection.Params.SetValue("password", "wrong");
    // startsWith is used because the server's text goes on past the part given here.
    QVERIFY(errorOf([&] { table.Open(); }).startsWith(connectionFailed("Your user name and password are not defined")));
    QVERIFY(!table.Active());
    QVERIFY(!connection.Connected());
}

// --- Statements --------------------------------------------------------------------------

void tst_TSQLConnection::refusedStatement()
{
    TSQLConnection connection;
    db_->Apply(connection);
    TSQLQuery query;
    query.SQLConnection = &connection;
    query.SQL = QStringLiteral("select * from NO_SUCH_TABLE");
    // A failed Open raises the server's text and leaves the dataset inactive.
    const QString text = errorOf([&] { query.Open(); });
    QVERIFY2(text.startsWith(QStringLiteral("SQL Server Error: Dynamic SQL Error\r\n-SQL error code = -204\r\n"
                                            "-Table unknown\r\n-NO_SUCH_TABLE")), qPrintable(text));
    QVERIFY(!query.Active());

    // A primary-key violation: the server's text from position 19.
    const QVector<TFieldDef> types{{"AJCI_ID", TFieldType::ftInteger, 0, 0, true}};
    const QString insert = QStringLiteral("insert into AJUSTE_CIERRE (AJCI_ID) values (?)");
    // ExecuteUpdate returns the number of rows the statement affected; the first insert of key 900
    // gives 1.
    QCOMPARE(connection.ExecuteUpdate(insert, {QVariant(900)}, types), 1);
    const QString violation = errorOf([&] { connection.ExecuteUpdate(insert, {QVariant(900)}, types); });
    QVERIFY2(violation.startsWith("SQL Server Error: violation of PRIMARY or UNIQUE KEY constraint \"PK_AJUSTE_CIERRE\" "
                                  "on table \"AJUSTE_CIERRE\""), qPrintable(violation));
    // mid(18, 20) takes the 20 characters after the 18-character prefix, which are exactly
    // "violation of PRIMARY".
    QCOMPARE(violation.mid(18, 20), QStringLiteral("violation of PRIMARY"));
    QVERIFY(connection.ExecuteUpdate("delete from AJUSTE_CIERRE where AJCI_ID = 900", {}, {}) == 1);

    // Not a query.
    query.SQL = QStringLiteral("delete from AJUSTE_CIERRE");
    // Open needs a statement that returns a cursor; a delete returns none, so Open refuses it.
    QCOMPARE(errorOf([&] { query.Open(); }), QStringLiteral("Cursor not returned from Query"));
    query.SQL = QStringLiteral("  ");
    // Text of only blanks counts as no statement.
    QCOMPARE(errorOf([&] { query.Open(); }), QStringLiteral("No SQL statement available"));
    query.SQLConnection = nullptr;
    // Without a connection, Open fails before it looks at the statement.
    QCOMPARE(errorOf([&] { query.Open(); }), QStringLiteral("Missing SQLConnection property"));
}

void tst_TSQLConnection::readsColumnsAndValues()
{
    TSQLConnection connection;
    db_->Apply(connection);
    const QVector<TFieldDef> types{{"AJCI_ID", TFieldType::ftInteger, 0, 0, true},
                                   {"AJCI_FECINI", TFieldType::ftDate, 0, 0, false},
                                   {"AJCI_PORC", TFieldType::ftFMTBcd, 4, 15, false},
                                   {"AJCI_FACTOR", TFieldType::ftFMTBcd, 4, 15, false}};
    const QString insert = QStringLiteral("insert into AJUSTE_CIERRE (AJCI_ID, AJCI_FECINI, AJCI_PORC, AJCI_FACTOR) values (?, ?, ?, ?)");
    // ftFMTBcd values travel as 64-bit counts scaled by the column's decimals, so with 4 decimals
    // the count 123456 stands for 12.3456. An invalid QVariant binds a null.
    QCOMPARE(connection.ExecuteUpdate(insert, {701, QDate(2023, 3, 1), qint64(123456), QVariant()}, types), 1);
    // The trigger gives a row inserted with 0 an identifier of its own.
    QCOMPARE(connection.ExecuteUpdate(insert, {0, QVariant(), qint64(-5), qint64(8000)}, types), 1);

    TSQLTable table;
    table.SQLConnection = &connection;
    table.TableName = QStringLiteral("AJUSTE_CIERRE");
    table.Open();
    const QList<TFieldDef>& defs = table.FieldDefs();
    // The table has five columns although the insert names four; index 2 is the one left null,
    // which the reads below expect.
    QCOMPARE(defs.size(), 5);
    QCOMPARE(defs[0].Name, QStringLiteral("AJCI_ID"));
    QCOMPARE(defs[0].DataType, TFieldType::ftInteger);
    QVERIFY(defs[0].Required);
    QCOMPARE(defs[1].DataType, TFieldType::ftDate);
    QVERIFY(!defs[1].Required);
    QCOMPARE(defs[3].DataType, TFieldType::ftFMTBcd);
    // For an ftFMTBcd column, Size carries the number of decimals.
    QCOMPARE(defs[3].Size, 4);

    // Rows are keyed by identifier because a plain select promises no order; QMap keeps its keys
    // sorted.
    QMap<int, QVector<QVariant>> rows;
    for (; !table.Eof(); table.Next())
        rows.insert(table.Row()[0].toInt(), table.Row());
    table.Close();
    QCOMPARE(rows.size(), 2);
    const QVector<QVariant> first = rows.value(701);
    QCOMPARE(first[1], QVariant(QDate(2023, 3, 1)));
    QVERIFY(!first[2].isValid());                   // AJCI_FECFIN null
    QCOMPARE(first[3], QVariant(qint64(123456)));    // 12.3456
    QVERIFY(!first[4].isValid());
    // There are exactly two keys, so whichever is not 701 is the one the trigger assigned.
    const int generated = rows.lastKey() == 701 ? rows.firstKey() : rows.lastKey();
    QVERIFY(generated > 0 && generated != 701);
    QCOMPARE(rows.value(generated)[3], QVariant(qint64(-5)));
    QCOMPARE(rows.value(generated)[4], QVariant(qint64(8000)));

    // Strings and values the caller gives in other units are converted by the server.
    QCOMPARE(connection.ExecuteUpdate("insert into TARIFA_IVA values (?, ?, ?)",
                                      {"O'B", QString::fromUtf8("Año ñandú"), qint64(190000)},
                                      {{"C", TFieldType::ftString, 10, 0, true},
                                       {"N", TFieldType::ftString, 40, 0, false},
                                       {"P", TFieldType::ftFMTBcd, 4, 15, false}}), 1);
    // The parameter above was described with 4 decimals and the count 190000 (19.0000), yet the
    // column is read back with its own definition.
    TSQLQuery query;
    query.SQLConnection = &connection;
    query.SQL = QStringLiteral("select TAIV_CODIGO, TAIV_NOMBRE, TAIV_PORC from TARIFA_IVA where TAIV_CODIGO = 'O''B'");
    query.Open();
    QVERIFY(!query.Eof());
    QCOMPARE(query.FieldDefs()[0].DataType, TFieldType::ftString);
    QCOMPARE(query.FieldDefs()[0].Size, 10);
    // Size 6 rather than the 4 given when binding shows the column's own scale, so 19 is read back
    // as 19000000.
    QCOMPARE(query.FieldDefs()[2].Size, 6);
    // The bound value "O'B" needed no quoting, while the literal in the select doubles its quote.
    QCOMPARE(query.Row()[1], QVariant(QString::fromUtf8("Año ñandú")));
    QCOMPARE(query.Row()[2], QVariant(qint64(19000000))); // 19 with six decimals
    query.Next();
    // A single Next reaches Eof, so exactly one row matched.
    QVERIFY(query.Eof());
    query.Close();

}

void tst_TSQLConnection::tableNameIsAnIdentifier()
{
    TSQLTable table;
    table.TableName = QStringLiteral("AJUSTE_CIERRE");
    // A plain upper-case name is used bare.
    QCOMPARE(table.StatementText(), QStringLiteral("select * from AJUSTE_CIERRE"));
    table.TableName = QStringLiteral("X; delete from AJUSTE_CIERRE");
    // Any other name is put in double quotes, so text such as a second statement becomes part of a
    // single identifier.
    QCOMPARE(table.StatementText(), QStringLiteral("select * from \"X; delete from AJUSTE_CIERRE\""));
    table.TableName = QStringLiteral("A\"B");
    // A double quote inside the name is doubled within the quotes.
    QCOMPARE(table.StatementText(), QStringLiteral("select * from \"A\"\"B\""));

    TSQLConnection connection;
    db_->Apply(connection);
    table.SQLConnection = &connection;
    table.TableName = QStringLiteral("TARIFA_IVA where 1=0 --");
    // The quoted name, with its spaces and its where clause, names no existing table, so the
    // server reports an unknown table instead of running a filter.
    QVERIFY(errorOf([&] { table.Open(); }).contains(QStringLiteral("Table unknown")));
}

void tst_TSQLConnection::executeUpdateBindsParameters()
{
    TSQLConnection connection;
    db_->Apply(connection);
    const QVector<TFieldDef> types{{"AJCI_FECINI", TFieldType::ftDate, 0, 0, false},
                                   {"AJCI_FACTOR", TFieldType::ftFMTBcd, 4, 15, false}};
    const QString insert = QStringLiteral("insert into AJUSTE_CIERRE (AJCI_ID, AJCI_FECINI, AJCI_FACTOR) values (0, ?, ?)");
    // Identifier 0 lets the trigger assign a new key each time, so three rows share the same date
    // and factor.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(connection.ExecuteUpdate(insert, {QDate(2024, 1, 31), qint64(8000)}, types), 1);

    // Rows affected, also by an insert that copies rows.
    QCOMPARE(connection.ExecuteUpdate("insert into AJUSTE_CIERRE (AJCI_ID, AJCI_FECINI, AJCI_FACTOR) "
                                      "select 0, AJCI_FECINI + 1, AJCI_FACTOR from AJUSTE_CIERRE", {}, {}), 3);
    // The insert-select above copied the three rows with the date moved one day later, and this
    // delete removes exactly those copies.
    QCOMPARE(connection.ExecuteUpdate("delete from AJUSTE_CIERRE where AJCI_FECINI = ?", {QDate(2024, 2, 1)},
                                      {types[0]}), 3);
    // The three original rows remain and all match the earlier date, so 3 are updated.
    QCOMPARE(connection.ExecuteUpdate("update AJUSTE_CIERRE set AJCI_FACTOR = ? where AJCI_FECINI = ?",
                                      {qint64(9000), QDate(2024, 1, 31)},
                                      {types[1], types[0]}), 3);
    // A statement that matches nothing returns 0 rather than raising.
    QCOMPARE(connection.ExecuteUpdate("update AJUSTE_CIERRE set AJCI_FACTOR = ? where AJCI_FECINI = ?",
                                      {qint64(9000), QDate(2020, 1, 1)}, {types[1], types[0]}), 0);
    // A value that would be SQL if spliced into the text is only a value.
    QCOMPARE(connection.ExecuteUpdate("delete from TARIFA_IVA where TAIV_CODIGO = ?",
                                      {QStringLiteral("' or 1=1--")},
                                      {{"C", TFieldType::ftString, 10, 0, false}}), 0);
    // Only the three rows updated to 9000 carry that factor.
    QCOMPARE(connection.ExecuteUpdate("delete from AJUSTE_CIERRE where AJCI_FACTOR = ?", {qint64(9000)}, {types[1]}), 3);
    // The number of values is checked against the statement's markers before anything is sent.
    QCOMPARE(errorOf([&] { connection.ExecuteUpdate(insert, {QDate(2024, 1, 31)}, types); }),
             QStringLiteral("The statement takes 2 parameters, 1 were given"));
}

// A parameter sent in the server's own type (a NUMERIC(15,4) column travels as a 64-bit
// count of ten-thousandths) takes text of any length and numbers exactly, and refuses what
// the count cannot hold instead of sending another number.
void tst_TSQLConnection::parameterRefusesWhatItsTypeCannotHold_data()
{
    QTest::addColumn<QVariant>("value");
    // The stored column holds the column read back as text; an empty entry means the value must be
    // refused.
    QTest::addColumn<QString>("stored");  // empty: refused
    QTest::newRow("text") << QVariant(QStringLiteral("0.8")) << "0.8000";
    // Four decimals are kept and the fifth rounds up, so 0.80005 becomes 0.8001.
    QTest::newRow("text past the scale rounds") << QVariant(QStringLiteral("0.80005")) << "0.8001";
    // "0.8", then 58 zeros, then 1 gives 60 decimals; the trailing 1 is far past the scale and
    // rounds away, leaving 0.8000.
    QTest::newRow("text, 60 decimals") << QVariant(QStringLiteral("0.8") + QString(58, u'0') + u'1') << "0.8000";
    // 9223372036854775807 is the largest 64-bit count; read with four decimals it is
    // 922337203685477.5807, while one more ten-thousandth overflows.
    QTest::newRow("text, largest count") << QVariant(QStringLiteral("922337203685477.5807"))
                                         << "922337203685477.5807";
    QTest::newRow("text, one past the largest count") << QVariant(QStringLiteral("922337203685477.5808")) << "";
    QTest::newRow("text, 35 digits") << QVariant(QStringLiteral("34028236692093846346337460743176822")) << "";
    QTest::newRow("text, 2^128") << QVariant(QStringLiteral("340282366920938463463374607431768211456")) << "";
    // Exponent notation is not accepted as text for this type.
    QTest::newRow("text in exponent form") << QVariant(QStringLiteral("1e5")) << "";
    QTest::newRow("integer") << QVariant(qint64(12)) << "12.0000";
    // Scaled by 10000 this is 9223372036854780000, which is more than 9223372036854775807.
    QTest::newRow("integer too large once scaled") << QVariant(qint64(922337203685478)) << "";
    QTest::newRow("largest 64-bit integer") << QVariant(std::numeric_limits<qint64>::max()) << "";
    QTest::newRow("double too large") << QVariant(1e30) << "";
}

void tst_TSQLConnection::parameterRefusesWhatItsTypeCannotHold()
{
    QFETCH(QVariant, value);
    QFETCH(QString, stored);
    TSQLConnection connection;
    db_->Apply(connection);
    // No type given: the value is converted to the parameter's type as the server gives it.
    const QString error = errorOf([&] {
        // The key is always 1; this is possible only because cleanup empties the table after every
        // data row.
        connection.ExecuteUpdate(QStringLiteral("insert into AJUSTE_CIERRE (AJCI_ID, AJCI_FACTOR) values (1, ?)"),
                                 {value}, {TFieldDef()});
    });
    // With no row stored, max is null and reads as an empty string, which the refused rows expect.
    const QString read = db_->Scalar(QStringLiteral("select max(cast(AJCI_FACTOR as varchar(30))) from AJUSTE_CIERRE")).toString();
    if (stored.isEmpty()) {
        QCOMPARE(error, QStringLiteral("Cannot convert the value '%1' to a number").arg(value.toString()));
        QCOMPARE(read, QString());
    } else {
        QCOMPARE(error, QStringLiteral("<no error>"));
        QCOMPARE(read, stored);
    }
}

void tst_TSQLConnection::saveCommitsOrRollsBack()
{
    TSQLConnection connection;
    db_->Apply(connection);
    // The observer is a second login that sees only committed rows.
    TSQLConnection observer;
    db_->Apply(observer);
    const QString insert = QStringLiteral("insert into AJUSTE_CIERRE (AJCI_ID) values (?)");
    const QVector<TFieldDef> types{{"AJCI_ID", TFieldType::ftInteger, 0, 0, true}};
    const QString count = QStringLiteral("select count(*) from AJUSTE_CIERRE");

    connection.StartTransaction();
    QVERIFY(connection.InTransaction());
    // Saves do not nest; a second StartTransaction raises instead of starting another.
    QCOMPARE(errorOf([&] { connection.StartTransaction(); }), QStringLiteral("A transaction is already active"));
    connection.ExecuteUpdate(insert, {801}, types);
    connection.ExecuteUpdate(insert, {802}, types);
    // Statements during a save see its rows; other connections do not.
    QCOMPARE(scalar(connection, count).toLongLong(), 2);
    QCOMPARE(scalar(observer, count).toLongLong(), 0);
    // The rollback discards both inserts, so the observer still counts 0.
    connection.Rollback();
    QVERIFY(!connection.InTransaction());
    QCOMPARE(scalar(observer, count).toLongLong(), 0);

    connection.StartTransaction();
    connection.ExecuteUpdate(insert, {803}, types);
    connection.Commit();
    QVERIFY(!connection.InTransaction());
    // Only 803 was committed, so the observer counts 1.
    QCOMPARE(scalar(observer, count).toLongLong(), 1);
    QCOMPARE(errorOf([&] { connection.Commit(); }), QStringLiteral("No transaction is active"));
    connection.Rollback(); // none in progress: nothing happens

    // Outside a save each statement commits at once.
    connection.ExecuteUpdate(insert, {804}, types);
    // 803 and 804 make 2.
    QCOMPARE(scalar(observer, count).toLongLong(), 2);
}

void tst_TSQLConnection::disconnectRollsBackUnfinishedSave()
{
    TSQLConnection connection;
    db_->Apply(connection);
    connection.StartTransaction();
    connection.ExecuteUpdate("insert into AJUSTE_CIERRE (AJCI_ID) values (811)", {}, {});
    connection.SetConnected(false);
    QVERIFY(!connection.InTransaction());
    // scalar logs in again, and its 0 shows that the disconnect rolled back the insert instead of
    // committing it.
    QCOMPARE(scalar(connection, "select count(*) from AJUSTE_CIERRE").toLongLong(), 0);
}

void tst_TSQLConnection::statementFailureRollsBackItsOwnTransaction()
{
    TSQLConnection connection;
    db_->Apply(connection);
    // The block inserts one row, then fails: nothing of it stays.
    const QString block = QStringLiteral(
        "execute block as begin "
        "insert into AJUSTE_CIERRE (AJCI_ID) values (821); "
        "insert into AJUSTE_CIERRE (AJCI_ID) values (821); end");
    // The block is a single statement: its second insert of the same key fails, and the first
    // insert is undone along with it.
    QVERIFY(errorOf([&] { connection.ExecuteUpdate(block, {}, {}); }).contains("violation of PRIMARY"));
    QCOMPARE(scalar(connection, "select count(*) from AJUSTE_CIERRE").toLongLong(), 0);

    TSQLQuery query;
    query.SQLConnection = &connection;
    query.SQL = QStringLiteral("select * from FECHA_DE_TEXTO('31/02/2024')");
    // The argument names a day that does not exist; the server's exception text is raised and the
    // query stays inactive.
    QVERIFY(errorOf([&] { query.Open(); }).startsWith(QStringLiteral("SQL Server Error: exception 1\r\n-E_FECHA_NO_VALIDA\r\n")));
    QVERIFY(!query.Active());
}

void tst_TSQLConnection::serverCharSet_data()
{
    QTest::addColumn<QString>("charSet");
    // An empty value removes the ServerCharSet line, so this row runs with no character set
    // parameter.
    QTest::newRow("none asked") << "";
    QTest::newRow("UTF8") << "UTF8";
    // The name is given in lower case to show that case does not matter.
    QTest::newRow("WIN1252") << "win1252";
}

void tst_TSQLConnection::serverCharSet()
{
    QFETCH(QString, charSet);
    TSQLConnection connection;
    db_->Apply(connection);
    connection.Params.SetValue("ServerCharSet", charSet);
    // The name is used three ways: bound as a parameter, written into the statement text, and read
    // back, so all three conversions are checked for each setting.
    const QString name = QString::fromUtf8("Ñandú «€»");
    connection.ExecuteUpdate("insert into TARIFA_IVA (TAIV_CODIGO, TAIV_NOMBRE) values ('CS', ?)", {name},
                             {{"N", TFieldType::ftString, 40, 0, false}});
    // Text in the statement itself, and text read back.
    QCOMPARE(scalar(connection, QString::fromUtf8("select count(*) from TARIFA_IVA where TAIV_NOMBRE = 'Ñandú «€»'")).toInt(), 1);
    QCOMPARE(scalar(connection, "select TAIV_NOMBRE from TARIFA_IVA where TAIV_CODIGO = 'CS'").toString(), name);
}

namespace {
// Rolls a connection's save back from another thread after a while.
class LateRollback : public QThread {
public:
    // Holds only a reference; the caller must keep the connection alive until wait returns.
    explicit LateRollback(TSQLConnection& c) : c_(c) {}
    void run() override
    {
        // The delay gives the main thread time to start its update and block on the locked row.
        msleep(300);
        // Rolls back from this thread while the main thread is blocked on a different connection.
        c_.Rollback();
    }

private:
    TSQLConnection& c_;
};
}

void tst_TSQLConnection::waitOnLocks()
{
    // Run commits the row outside any save, so both connections below can see it.
    QVERIFY(db_->Run("insert into AJUSTE_CIERRE (AJCI_ID, AJCI_FACTOR) values (831, 1);"));
    const QString update = QStringLiteral("update AJUSTE_CIERRE set AJCI_FACTOR = 2 where AJCI_ID = 831");
    TSQLConnection holder;
    db_->Apply(holder);
    holder.StartTransaction();
    // The update inside an open save holds the row until the save ends.
    QCOMPARE(holder.ExecuteUpdate(update, {}, {}), 1);

    TSQLConnection other;
    db_->Apply(other);
    // With waiting off, the conflicting update fails at once instead of blocking.
    other.Params.SetValue("WaitOnLocks", "False");
    const QString conflict = errorOf([&] { other.ExecuteUpdate(update, {}, {}); });
    QVERIFY2(conflict.contains("update conflicts with concurrent update"), qPrintable(conflict));

    // Waiting: the statement goes through once the holder lets go of the row.
    other.SetConnected(false);
    // Blanks around the value and its case do not matter.
    other.Params.SetValue("WaitOnLocks", " true ");
    LateRollback release(holder);
    release.start();
    // Blocks until the holder's rollback frees the row, then updates it.
    QCOMPARE(other.ExecuteUpdate(update, {}, {}), 1);
    release.wait();
    QVERIFY(!holder.InTransaction());
}

void tst_TSQLConnection::isolation_data()
{
    QTest::addColumn<QString>("isolation");
    QTest::addColumn<bool>("seesLaterCommits");
    QTest::newRow("read committed") << "ReadCommited" << true;
    // A DirtyRead setting behaves as read committed.
    QTest::newRow("dirty read is read committed") << "DirtyRead" << true;
    QTest::newRow("repeatable read") << "repeatableread" << false;
}

void tst_TSQLConnection::isolation()
{
    QFETCH(QString, isolation);
    QFETCH(bool, seesLaterCommits);
    TSQLConnection connection;
    db_->Apply(connection);
    connection.Params.SetValue("Interbase TransIsolation", isolation);
    connection.StartTransaction();
    // This first read happens inside the save, before the outside insert.
    QCOMPARE(scalar(connection, "select count(*) from AJUSTE_CIERRE").toInt(), 0);
    // Run commits the row through another login while the save is still open.
    QVERIFY(db_->Run("insert into AJUSTE_CIERRE (AJCI_ID) values (841);"));
    // Read committed sees the row committed after the save began, giving 1; repeatable read keeps
    // the view from the start of the save, giving 0.
    QCOMPARE(scalar(connection, "select count(*) from AJUSTE_CIERRE").toInt(), seesLaterCommits ? 1 : 0);
    connection.Rollback();
}

void tst_TSQLConnection::commitRetain()
{
    TSQLConnection connection;
    db_->Apply(connection);
    // With CommitRetain on, commits keep the transaction context instead of ending it.
    connection.Params.SetValue("CommitRetain", "TRUE");
    TSQLConnection observer;
    db_->Apply(observer);
    const QString count = QStringLiteral("select count(*) from AJUSTE_CIERRE");

    // Statements outside a save commit (retaining) as they end; saves commit the same way.
    connection.ExecuteUpdate("insert into AJUSTE_CIERRE (AJCI_ID) values (851)", {}, {});
    // The statement outside a save is committed as it ends, so the observer already sees row 851.
    QCOMPARE(scalar(observer, count).toInt(), 1);
    QCOMPARE(scalar(connection, count).toInt(), 1);
    connection.StartTransaction();
    connection.ExecuteUpdate("insert into AJUSTE_CIERRE (AJCI_ID) values (852)", {}, {});
    connection.Commit();
    // 851 and 852 make 2.
    QCOMPARE(scalar(observer, count).toInt(), 2);
    connection.StartTransaction();
    connection.ExecuteUpdate("insert into AJUSTE_CIERRE (AJCI_ID) values (853)", {}, {});
    connection.Rollback();
    connection.SetConnected(false);
    // Still 2 after the disconnect: 853 was rolled back, and closing commits nothing more.
    QCOMPARE(scalar(observer, count).toInt(), 2);
}


// The generation tells whether what was read through the connection is still known to be
// what the database holds: a login makes a new one, and so does a call that finds the
// connection lost (here the server ends the attachment, as an administrator does); a
// statement the server refuses does not.
void tst_TSQLConnection::generationChangesAtLoginAndWhenTheConnectionIsLost()
{
    TSQLConnection connection;
    db_->Apply(connection);
    const QString insert = QStringLiteral("insert into AJUSTE_CIERRE (AJCI_ID) values (851)");
    // 851 is committed, so it stays through the lost connection and counts as 1 at the end.
    QCOMPARE(connection.ExecuteUpdate(insert, {}, {}), 1);
    const quint64 first = connection.Generation();
    const QString refused = errorOf([&] { connection.ExecuteUpdate(insert, {}, {}); });
    QVERIFY2(refused.contains("violation of PRIMARY"), qPrintable(refused));
    // A statement the server refuses leaves the connection usable and the generation unchanged.
    QCOMPARE(connection.Generation(), first);

    // The attachments chosen are those whose remote process id is this test process, which
    // includes the connection under test.
    QVERIFY2(db_->Run(QStringLiteral("delete from MON$ATTACHMENTS where MON$REMOTE_PID = %1;")
                          .arg(QCoreApplication::applicationPid())),
             qPrintable(db_->ErrorText()));
    // The next call finds the connection lost; scalar passes the exception on after Open fails.
    const QString lost = errorOf([&] { scalar(connection, "select count(*) from AJUSTE_CIERRE"); });
    QVERIFY2(lost.contains("connection shutdown"), qPrintable(lost));
    const quint64 afterLoss = connection.Generation();
    QVERIFY(afterLoss != first);

    // Closing the lost connection lets the next Open log in afresh, which makes another
    // generation.
    connection.SetConnected(false);
    QCOMPARE(scalar(connection, "select count(*) from AJUSTE_CIERRE").toInt(), 1);
    QVERIFY(connection.Generation() != afterLoss);
    QVERIFY(connection.Generation() != first);
}

// Creates the application object and runs every private slot in order, with cleanup after each
// one.
QTEST_MAIN(tst_TSQLConnection)
#include "tst_TSQLConnection.moc"
