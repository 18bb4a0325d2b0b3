#pragma once

#include "platform/system/TStrings.h"

#include <QString>
#include <QVariant>
#include <QTemporaryDir>
#include <memory>

class TSQLConnection;

// A fresh company database for one test program, made through the Firebird server named
// by QUELMIRA_TEST_FB_HOST with the login QUELMIRA_TEST_FB_USER / _PASSWORD, in a
// temporary folder the server can write (0777). Dropped, with its folder, when the object
// goes. Tests fail (never skip) when IsValid() is false: check it in initTestCase.
class TestDatabase {
public:
    enum Contents { SchemaOnly, WithDemoData };

    // Creates the database from db/schema.sql, and with WithDemoData the demo company's
    // data: db/demo-data.sql and the sales of today (db/demo-today.sql).
    explicit TestDatabase(Contents contents = WithDemoData);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    bool IsValid() const { return valid_; }
    // Why creating (or the last Run) failed.
    QString ErrorText() const { return error_; }

    // "host:/path/company.fdb", as a connection's "Database" parameter takes it.
    QString ConnectionString() const;
    // The folder the database lives in (writable by the server).
    QString Folder() const;

    // The server and login from the environment; empty when not set.
    static QString Host();
    static QString User();
    static QString Password();

    // The company connection's parameter lines with this database and the test login.
    TStrings Params() const;
    // Gives connection those parameters.
    void Apply(TSQLConnection& connection) const;

    // The first value of the first row that a query gives, read on a connection of its
    // own with the test login. Throws the query's EDatabaseError.
    QVariant Scalar(const QString& sql) const;

    // Runs an isql script (statements ended by ";") on the database in one transaction,
    // committed at the end. False, with ErrorText(), when isql reports an error.
    bool Run(const QString& script);

private:
    bool isql(const QString& script);

    std::unique_ptr<QTemporaryDir> dir_;
    QString path_;
    bool valid_ = false;
    QString error_;
};
