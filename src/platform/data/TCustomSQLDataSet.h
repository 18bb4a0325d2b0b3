#pragma once

#include "platform/data/TFieldDef.h"
#include "platform/system/TComponent.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

class TRowStore;
class TSQLConnection;

// A forward-only result read from the server by one statement on a connection.
//
// The statement runs inside the connection's save when one is in progress; otherwise in a
// read-committed transaction of its own that is committed when the dataset closes (so
// that what a selectable procedure did persists) and rolled back when opening or a later
// fetch fails.
class TCustomSQLDataSet : public TComponent {
public:
    explicit TCustomSQLDataSet(TComponent* owner = nullptr);
    // Closes the dataset.
    ~TCustomSQLDataSet() override;

    TSQLConnection* SQLConnection = nullptr;
    // Largest blob read, in kilobytes; -1 reads blobs whole.
    int MaxBlobSize = -1;

    // The statement this dataset runs.
    virtual QString StatementText() const = 0;

    // Runs the statement and stands on the first row (Eof when there is none). Connects
    // SQLConnection first when it is closed, with the parameters it holds then. Does
    // nothing when already open. Throws EDatabaseError: the connection's errors,
    // "Missing SQLConnection property", "No SQL statement available",
    // "Cursor not returned from Query" for a statement that returns no rows, or
    // "SQL Server Error: <server's message>".
    void Open();
    // Ends the cursor and its transaction (commit). Does nothing when closed.
    void Close();
    bool Active() const;

    // The columns of the result, valid while open.
    const QList<TFieldDef>& FieldDefs() const;
    // True when the result has no row left; after Open it stands on the first row.
    bool Eof() const;
    // Moves to the next row (Eof after the last one). Throws EDatabaseError; a failing
    // fetch closes the dataset first (see above).
    void Next();
    // The values of the current row, one per FieldDef (see TFieldDef.h for the types).
    const QVector<QVariant>& Row() const;
    // Appends the values of the current row to rows, laid out for FieldDefs() (nothing at
    // Eof): the values Row() gives, without passing through QVariant.
    void AppendRowTo(TRowStore& rows) const;

    struct Private;

private:
    friend class TSQLConnection;
    std::unique_ptr<Private> d;
};
