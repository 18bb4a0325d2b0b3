/*
 * Runs one select on a transaction borrowed from the connection and reads its result a row at a
 * time. Open borrows the transaction, prepares the statement, checks its type, describes the
 * output and opens the cursor, then fetches the first row; Next fetches the rest. Release undoes
 * all of it without raising and gives the transaction back with a commit or a rollback, so each
 * failing path shown ends with the dataset inactive.
 */
#include "platform/data/TCustomSQLDataSet.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TRowStore.h"
#include "platform/data/TSQLConnection.h"
#include "platform/data/TSQLConnectionPrivate.h"
#include "platform/data/firebird/FbClient.h"

using namespace Firebird;

struct TCustomSQLDataSet::Private {
    explicit Private(TCustomSQLDataSet* owner) : q(owner) {}

    TCustomSQLDataSet* q;
    TSQLConnection* connection = nullptr; // the one it was opened on
    // The transaction borrowed from the connection; GiveBack in Release returns it with a commit
    // or a rollback.
    TSQLConnection::Private::Lease lease;
    FbRef<IStatement> statement;
    FbRef<IResultSet> cursor;
    FbMessage output;
    std::unique_ptr<FbStatus> fetchStatus; // one for every fetch of the cursor
    // Set by Open to read a blob on the lease's transaction, up to MaxBlobSize as it was at open.
    FbMessage::BlobReader readBlob;
    QList<TFieldDef> defs;
    // The current row as values, read from the message on demand; a result with blobs
    // reads them at each fetch, so that a failing blob read fails the fetch.
    QVector<QVariant> row;
    // False while row does not yet hold the current message's values; Row() and AppendRowTo then
    // decode them from the message.
    bool rowRead = false;
    bool hasBlobs = false;
    bool active = false;
    bool eof = true;

    // Releases cursor, statement and transaction without raising; commits the
    // transaction when commit is true and returns the error of a failing commit.
    std::exception_ptr Release(bool commit);
    // Fetches the next row into row, or sets eof. Throws EDatabaseError, after releasing
    // everything with a rollback.
    void Fetch();
};

std::exception_ptr TCustomSQLDataSet::Private::Release(bool commit)
{
    std::exception_ptr error;
    TSQLConnection::Private* c = connection ? connection->d.get() : nullptr;
    if (c && c->client) {
        FbStatus status(*c->client);
        const BlockingCall call = c->Waiting();
        if (cursor) {
            // A cursor whose close succeeded is forgotten rather than released again; one whose
            // close failed is dropped by Reset.
            cursor->close(status.Get());
            if (!status.Failed())
                cursor.Forget();
        }
        cursor.Reset();
        if (statement) {
            status.Clear();
            statement->free(status.Get());
            if (!status.Failed())
                statement.Forget();
        }
        statement.Reset();
        try {
            // A failing GiveBack is captured, not thrown, so the dataset is still taken off the
            // connection and its state is reset.
            c->GiveBack(lease, commit);
        } catch (...) {
            error = std::current_exception();
        }
        c->openDataSets.removeOne(q);
    }
    // These resets run even without a connection or client, so a half-opened dataset ends
    // inactive.
    cursor.Reset();
    statement.Reset();
    connection = nullptr;
    active = false;
    eof = true;
    defs.clear();
    row.clear();
    readBlob = nullptr;
    fetchStatus.reset();
    return error;
}

void TCustomSQLDataSet::Private::Fetch()
{
    FbStatus& status = *fetchStatus;
    status.Clear();
    const BlockingCall call = connection->d->Waiting();
    const int result = cursor->fetchNext(status.Get(), output.Buffer());
    if (result == IStatus::RESULT_OK) {
        // Without blobs the message is decoded only when Row() or AppendRowTo asks for it.
        rowRead = hasBlobs;
        if (hasBlobs)
            output.ReadRow(row, readBlob);
        return;
    }
    if (result == IStatus::RESULT_NO_DATA) {
        eof = true;
        // At the end row becomes nulls of the same length and is marked read, so Row() does not
        // decode the message.
        row.fill(QVariant());
        rowRead = true;
        return;
    }
    // A failing fetch ends the statement as a failing open does: what it did before the
    // failing row is rolled back, never committed by a later close.
    try {
        connection->d->RaiseServerError(status);
    } catch (...) {
        Release(false);
        throw;
    }
}

TCustomSQLDataSet::TCustomSQLDataSet(TComponent* owner) : TComponent(owner), d(new Private(this)) {}

TCustomSQLDataSet::~TCustomSQLDataSet()
{
    // Commits; the error that a failing commit returns is dropped.
    d->Release(true);
}

void TCustomSQLDataSet::Open()
{
    if (d->active)
        return;
    if (!SQLConnection)
        throw EDatabaseError(QStringLiteral("Missing SQLConnection property"));
    const QString sql = StatementText();
    if (sql.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("No SQL statement available"));

    TSQLConnection::Private* c = SQLConnection->d.get();
    d->lease = c->Borrow(); // connects first when closed
    d->connection = SQLConnection;
    c->openDataSets.append(this);
    // Marked active before the server calls, so the catch below can undo both the lease and the
    // entry in openDataSets through Release.
    d->active = true;
    try {
        const BlockingCall call = c->Waiting();
        FbStatus status(*c->client);
        d->statement = c->Prepare(status, d->lease.transaction, sql);
        const unsigned type = d->statement->getType(status.Get());
        if (status.Failed())
            c->RaiseServerError(status);
        // A statement of any other type is refused before a cursor opens, and the catch rolls its
        // transaction back.
        if (type != isc_info_sql_stmt_select && type != isc_info_sql_stmt_select_for_upd)
            throw EDatabaseError(QStringLiteral("Cursor not returned from Query"));
        FbRef<IMessageMetadata> metadata(d->statement->getOutputMetadata(status.Get()));
        if (status.Failed() || !d->output.Describe(status, metadata.Get()))
            c->RaiseServerError(status);
        d->cursor.Reset(d->statement->openCursor(status.Get(), d->lease.transaction, nullptr, nullptr,
                                                 d->output.Metadata(), 0));
        if (status.Failed())
            c->RaiseServerError(status);
        d->defs = d->output.FieldDefs();
        ITransaction* transaction = d->lease.transaction;
        // The connection, transaction and limit are captured now, so changing MaxBlobSize while
        // open does not affect this cursor.
        const int maxBlob = MaxBlobSize;
        d->readBlob = [c, transaction, maxBlob](const ISC_QUAD& id) { return c->ReadBlob(transaction, id, maxBlob); };
        d->row.resize(d->defs.size());
        d->hasBlobs = std::any_of(d->defs.begin(), d->defs.end(), [](const TFieldDef& def) {
            return def.DataType == TFieldType::ftBlob || def.DataType == TFieldType::ftMemo;
        });
        d->fetchStatus = std::make_unique<FbStatus>(*c->client);
        // Cleared before the first fetch, which sets it again for an empty result.
        d->eof = false;
        d->Fetch();
    } catch (...) {
        d->Release(false);
        throw;
    }
}

void TCustomSQLDataSet::Close()
{
    if (!d->active)
        return;
    // The error of a failing commit leaves only after the dataset is already inactive.
    if (std::exception_ptr error = d->Release(true))
        std::rethrow_exception(error);
}

bool TCustomSQLDataSet::Active() const
{
    return d->active;
}

const QList<TFieldDef>& TCustomSQLDataSet::FieldDefs() const
{
    return d->defs;
}

bool TCustomSQLDataSet::Eof() const
{
    return d->eof;
}

void TCustomSQLDataSet::Next()
{
    if (!d->active)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (d->eof)
        return;
    d->Fetch();
}

const QVector<QVariant>& TCustomSQLDataSet::Row() const
{
    // Decodes lazily through the const accessor; at eof rowRead is already true, so the nulls are
    // returned.
    if (d->active && !d->rowRead) {
        d->output.ReadRow(d->row, d->readBlob);
        d->rowRead = true;
    }
    return d->row;
}

void TCustomSQLDataSet::AppendRowTo(TRowStore& rows) const
{
    if (!d->active || d->eof)
        return;
    // A decoded row is copied; otherwise the values go from the message straight into rows.
    if (d->rowRead)
        rows.AppendRow(d->row);
    else
        d->output.AppendRowTo(rows, d->readBlob);
}
