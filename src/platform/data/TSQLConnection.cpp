/*
 * Opens and closes a Firebird attachment from the connection's parameters, lends transactions to
 * statements, runs parameterised update statements and moves blob contents. Connect builds the
 * login block and the transaction block and keeps the latter as bytes for every transaction
 * started later. Borrow hands out the explicit transaction (save), the context kept by commit
 * retaining (retained), or a new transaction of the call's own. GiveBack ends each of these
 * according to its kind. ExecuteUpdate borrows, prepares or reuses a cached statement, writes the
 * parameters, executes and gives the lease back. Server failures go through RaiseServerError,
 * which chains lastError and bumps generation when the connection is lost.
 */
#include "platform/data/TSQLConnection.h"

#include "platform/data/DbxError.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/TCustomSQLDataSet.h"
#include "platform/data/TSQLConnectionPrivate.h"
#include "platform/data/firebird/FbClient.h"
#include "platform/data/firebird/FbUtf8Locale.h"
#include "platform/system/BusyCursor.h"
#include "platform/system/TextEncoding.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QVarLengthArray>
#include <exception>

using namespace Firebird;

namespace {

using XpbBuilder = std::unique_ptr<IXpbBuilder, FbDisposer>;

// Blanks and control characters removed from both ends.
QString trimControl(const QString& text)
{
    // Any character up to U+0020, including tabs and line breaks, is trimmed, so "  db.fdb\n"
    // gives "db.fdb".
    int begin = 0;
    int end = text.size();
    while (begin < end && text.at(begin).unicode() <= ' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= ' ')
        --end;
    return text.mid(begin, end - begin);
}

bool isTrue(const QString& value)
{
    // Only the word TRUE in any case counts: "1" or "yes" read as false.
    return value.trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

// Ends a transaction without raising: rolls back, and releases it when even that fails.
void rollbackQuietly(FbClient& client, FbRef<ITransaction>& transaction)
{
    if (!transaction)
        return;
    FbStatus status(client);
    transaction->rollback(status.Get());
    // A transaction rolled back is dropped with Forget, and one whose rollback failed is left to
    // Reset. Either way the reference ends empty.
    if (!status.Failed())
        transaction.Forget();
    transaction.Reset();
}

} // namespace

// ---------------------------------------------------------------------------------------

void TSQLConnection::Private::Connect()
{
    // An empty Database parameter is refused before the client library is even loaded.
    const QString database = trimControl(q->Params.Values(QStringLiteral("Database")));
    if (database.isEmpty())
        throw EDatabaseError(QStringLiteral("Missing Database property"));

    BusyCursor busy;
    FbClient& fb = FbClient::Load(q->VendorLib.trimmed(), q->GetDriverFunc.trimmed());
    FbStatus status(fb);
    // Every failure below ends here: the status text is wrapped with the connection-failed code
    // and chained onto the previous lastError.
    auto refuse = [&]() {
        lastError = DbxError::Text(DbxError::ConnectionFailed, status.Text(), lastError);
        throw EDatabaseError(lastError);
    };

    const QString user = q->Params.Values(QStringLiteral("User_Name"));
    const QString password = q->Params.Values(QStringLiteral("Password"));
    const QString role = q->Params.Values(QStringLiteral("RoleName"));
    const QString charSet = q->Params.Values(QStringLiteral("ServerCharSet")).trimmed();
    bool dialectOk = false;
    // A missing or non-numeric SQLDialect falls back to dialect 3, both for the login and for
    // every prepare. For example, "1" gives 1 and "" gives 3.
    const int sqlDialect = q->Params.Values(QStringLiteral("SQLDialect")).trimmed().toInt(&dialectOk);

    XpbBuilder dpb(fb.Util()->getXpbBuilder(status.Get(), IXpbBuilder::DPB, nullptr, 0));
    if (status.Failed())
        refuse();
    // Every text of the login block, and the database's name, goes as UTF-8 whatever the
    // locale: the client is told so, and converts none of them from the locale's character
    // set (which would refuse or garble any letter outside ASCII).
    dpb->insertTag(status.Get(), isc_dpb_utf8_filename);
    // Empty user, password, role or character set are left out of the login block altogether.
    if (!user.isEmpty())
        dpb->insertString(status.Get(), isc_dpb_user_name, user.toUtf8().constData());
    if (!password.isEmpty())
        dpb->insertString(status.Get(), isc_dpb_password, password.toUtf8().constData());
    if (!role.isEmpty())
        dpb->insertString(status.Get(), isc_dpb_sql_role_name, role.toUtf8().constData());
    if (!charSet.isEmpty())
        dpb->insertString(status.Get(), isc_dpb_lc_ctype, charSet.toUtf8().constData());
    dpb->insertInt(status.Get(), isc_dpb_sql_dialect, dialectOk ? sqlDialect : 3);
    // The builder's inserts are checked once, after the last of them.
    if (status.Failed())
        refuse();

    // The name goes as UTF-8, matching the isc_dpb_utf8_filename tag above.
    const QByteArray name = database.toUtf8();
    FbRef<IAttachment> attached;
    {
        const FbUtf8Locale utf8;
        const BlockingCall login;  // nothing to cancel before there is an attachment
        attached.Reset(fb.Provider()->attachDatabase(status.Get(), name.constData(), dpb->getBufferLength(status.Get()),
                                                     dpb->getBuffer(status.Get())));
    }
    if (status.Failed())
        refuse();

    // Transactions: write access; snapshot for "RepeatableRead", otherwise read committed
    // (Firebird has no dirty reads); waiting on locks or not.
    const QString isolation = q->Params.Values(q->DriverName + QStringLiteral(" TransIsolation")).trimmed();
    XpbBuilder builder(fb.Util()->getXpbBuilder(status.Get(), IXpbBuilder::TPB, nullptr, 0));
    builder->insertTag(status.Get(), isc_tpb_write);
    if (isolation.compare(QLatin1String("repeatableread"), Qt::CaseInsensitive) == 0) {
        builder->insertTag(status.Get(), isc_tpb_concurrency);
    } else {
        builder->insertTag(status.Get(), isc_tpb_read_committed);
        builder->insertTag(status.Get(), isc_tpb_rec_version);
    }
    builder->insertTag(status.Get(), isTrue(q->Params.Values(QStringLiteral("WaitOnLocks"))) ? isc_tpb_wait : isc_tpb_nowait);
    const unsigned tpbLength = builder->getBufferLength(status.Get());
    const unsigned char* tpbBuffer = builder->getBuffer(status.Get());
    if (status.Failed())
        refuse();

    // The block is copied out of the builder, which goes at the end of this scope, because Borrow
    // and StartTransaction start every later transaction from these bytes.
    tpb = QByteArray(reinterpret_cast<const char*>(tpbBuffer), int(tpbLength));
    dialect = dialectOk ? unsigned(sqlDialect) : 3u;
    commitRetain = isTrue(q->Params.Values(QStringLiteral("CommitRetain")));
    // Only the UTF8 and UNICODE_FSS character sets make Encode send UTF-8.
    utf8Text = charSet.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0
        || charSet.compare(QLatin1String("UNICODE_FSS"), Qt::CaseInsensitive) == 0;
    // The state is set only once every step has succeeded, so a failed Connect leaves attachment
    // empty and the next EnsureConnected tries again.
    client = &fb;
    attachment = std::move(attached);
    updateStatus = std::make_unique<FbStatus>(fb);
    // The cancel request goes from another thread, possibly after the connection has let
    // the attachment go: it holds a reference of its own.
    attachment->addRef();
    // The shared_ptr releases the extra reference once the last copy of the cancel function is
    // gone, so the attachment outlives the connection's own reference as long as needed.
    const std::shared_ptr<IAttachment> held(attachment.Get(), [](IAttachment* a) { a->release(); });
    FbClient* const library = &fb;
    cancel = [held, library] {
        FbStatus cancelStatus(*library);
        held->cancelOperation(cancelStatus.Get(), fb_cancel_raise);
    };
    lost = false;
    // The new generation tells holders of an earlier one that this is a new attachment.
    ++generation;
}

void TSQLConnection::Private::Disconnect()
{
    // Without an attachment there is nothing to close, so a second Disconnect does nothing.
    if (!attachment)
        return;
    // Each step below still runs after a failure. Only the first error is kept and rethrown at the
    // end, once everything is released.
    std::exception_ptr firstError;
    // The cancel request holds the attachment too: it goes with it, once the call below
    // no longer names it (the guard is made first, so it runs last).
    const auto dropCancel = qScopeGuard([this] { cancel = nullptr; });
    const BlockingCall call = Waiting();

    // A copy is walked, so a change to openDataSets during a Close does not disturb the loop.
    const QList<TCustomSQLDataSet*> open = openDataSets;
    for (TCustomSQLDataSet* dataSet : open) {
        try {
            dataSet->Close();
        } catch (...) {
            if (!firstError)
                firstError = std::current_exception();
        }
    }
    openDataSets.clear();

    FbStatus status(*client);
    for (const std::shared_ptr<Prepared>& p : std::as_const(prepared)) {
        status.Clear();
        p->statement->free(status.Get());
        if (!status.Failed())
            p->statement.Forget();
    }
    prepared.clear();

    // An explicit transaction still open is rolled back. The retained context is committed, since
    // its statements were already committed under commit retaining.
    rollbackQuietly(*client, save);
    if (retained) {
        status.Clear();
        retained->commit(status.Get());
        if (status.Failed()) {
            if (!firstError) {
                try {
                    // RaiseServerError builds the exception and updates lastError and lost; it is
                    // caught here only to be kept for later.
                    RaiseServerError(status);
                } catch (...) {
                    firstError = std::current_exception();
                }
            }
            rollbackQuietly(*client, retained);
        } else {
            retained.Forget();
        }
    }

    // Ending the login cannot be refused in a way the user could act on: a connection
    // that cannot detach (a server gone away) is dropped all the same.
    status.Clear();
    attachment->detach(status.Get());
    if (!status.Failed())
        attachment.Forget();
    attachment.Reset();
    updateStatus.reset();
    lost = false;

    if (firstError)
        std::rethrow_exception(firstError);
}

void TSQLConnection::Private::EnsureConnected()
{
    if (!attachment)
        Connect();
}

// The explicit transaction comes first, then the retained context, and only when neither exists is
// a new transaction started from tpb. The lease's kind tells GiveBack how to end it.
TSQLConnection::Private::Lease TSQLConnection::Private::Borrow()
{
    EnsureConnected();
    Lease lease;
    if (save) {
        lease.kind = Lease::Save;
        lease.transaction = save.Get();
        return lease;
    }
    if (retained) {
        lease.kind = Lease::Retained;
        lease.transaction = retained.Get();
        return lease;
    }
    FbStatus status(*client);
    const BlockingCall call = Waiting();
    lease.own.Reset(attachment->startTransaction(
        status.Get(), unsigned(tpb.size()), reinterpret_cast<const unsigned char*>(tpb.constData())));
    if (status.Failed())
        RaiseServerError(status);
    lease.kind = Lease::Own;
    lease.transaction = lease.own.Get();
    return lease;
}

void TSQLConnection::Private::GiveBack(Lease& lease, bool commit)
{
    const Lease::Kind kind = lease.kind;
    lease.kind = Lease::None;
    lease.transaction = nullptr;
    // An explicit transaction is ended only by Commit or Rollback, never by returning a lease.
    if (kind == Lease::None || kind == Lease::Save || !client)
        return;
    FbStatus status(*client);
    const BlockingCall call = Waiting();
    // The retained context stays open either way. A failed commit raises, while a failed rollback
    // is ignored.
    if (kind == Lease::Retained) {
        if (commit)
            retained->commitRetaining(status.Get());
        else
            retained->rollbackRetaining(status.Get());
        if (status.Failed() && commit)
            RaiseServerError(status);
        return;
    }
    if (!commit) {
        rollbackQuietly(*client, lease.own);
        return;
    }
    // When commit retaining is on, an own transaction is commit-retained first and becomes the
    // retained context if there is none. When there is one already, as after Commit of a save
    // started alongside it, the own transaction goes on to a full commit.
    if (commitRetain) {
        lease.own->commitRetaining(status.Get());
        if (status.Failed()) {
            rollbackQuietly(*client, lease.own);
            RaiseServerError(status);
        }
        // The context is kept for the next statements, and committed when they commit.
        if (!retained)
            retained = std::move(lease.own);
        else
            status.Clear();
        // A lease whose transaction moved into retained has nothing left to commit.
        if (!lease.own)
            return;
    }
    lease.own->commit(status.Get());
    if (status.Failed()) {
        rollbackQuietly(*client, lease.own);
        RaiseServerError(status);
    }
    lease.own.Forget();
}

QByteArray TSQLConnection::Private::Encode(const QString& sql) const
{
    // Any other server character set gets the text as Windows-1252.
    return utf8Text ? sql.toUtf8() : TextEncoding::toWindows1252(sql);
}

FbRef<IStatement> TSQLConnection::Private::Prepare(FbStatus& status, ITransaction* transaction, const QString& sql)
{
    const QByteArray text = Encode(sql);
    const BlockingCall call = Waiting();
    FbRef<IStatement> statement(attachment->prepare(status.Get(), transaction, unsigned(text.size()),
                                                    text.constData(), dialect,
                                                    IStatement::PREPARE_PREFETCH_METADATA));
    if (status.Failed())
        RaiseServerError(status);
    return statement;
}

std::shared_ptr<TSQLConnection::Private::Prepared> TSQLConnection::Private::PrepareUpdate(
    FbStatus& status, ITransaction* transaction, const QString& sql)
{
    // The pattern matches a single INSERT ... VALUES (...), with an optional column list and
    // RETURNING, and no nested parentheses. "insert into T (a) values (?)" matches, while "values
    // (coalesce(?, 0))" or INSERT ... SELECT does not.
    static const QRegularExpression insertValues(
        QStringLiteral("^\\s*insert\\s+into\\s+(\"[^\"]*\"|\\w+)\\s*(\\([^()]*\\))?\\s*values\\s*\\([^()]*\\)"
                       "(\\s+returning\\s+[^()]*)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    auto entry = std::make_shared<Prepared>();
    entry->statement = Prepare(status, transaction, sql);
    entry->serverInput.Reset(entry->statement->getInputMetadata(status.Get()));
    if (status.Failed())
        RaiseServerError(status);
    // One character set per parameter; their count is the statement's parameter count in
    // ExecuteUpdate.
    const unsigned count = entry->serverInput->getCount(status.Get());
    for (unsigned i = 0; i < count; ++i)
        entry->charSets.append(entry->serverInput->getCharSet(status.Get(), i));
    const unsigned type = entry->statement->getType(status.Get());
    if (status.Failed())
        RaiseServerError(status);
    FbRef<IMessageMetadata> serverOutput(entry->statement->getOutputMetadata(status.Get()));
    if (status.Failed() || !entry->output.Describe(status, serverOutput.Get()))
        RaiseServerError(status);
    // For such an insert ExecuteUpdate takes one affected row without asking the server.
    entry->singleRowInsert = type == isc_info_sql_stmt_insert && insertValues.match(sql).hasMatch();
    // A small cache: the providers of this tool write a handful of statement shapes.
    if (prepared.size() >= 64)
        prepared.clear();
    // Entries are held by shared_ptr, so clearing the cache does not free a statement a running
    // call still holds.
    prepared.insert(sql, entry);
    return entry;
}

void TSQLConnection::Private::RaiseServerError(const FbStatus& status)
{
    // A loss bumps generation only once until the next Connect resets lost.
    if (!lost && status.ConnectionLost()) {
        lost = true;
        ++generation;
    }
    lastError = DbxError::Text(status.Code(), status.Text(), lastError);
    throw EDatabaseError(lastError);
}

QByteArray TSQLConnection::Private::ReadBlob(ITransaction* transaction, const ISC_QUAD& id, int maxKilobytes)
{
    FbStatus status(*client);
    const BlockingCall call = Waiting();
    ISC_QUAD blobId = id;
    FbRef<IBlob> blob(attachment->openBlob(status.Get(), transaction, &blobId, 0, nullptr));
    if (status.Failed())
        RaiseServerError(status);
    // A zero or negative maxKilobytes means no limit, and 2 gives 2048 bytes.
    const qsizetype limit = maxKilobytes > 0 ? qsizetype(maxKilobytes) * 1024 : -1;
    QByteArray bytes;
    char chunk[32768];
    for (;;) {
        unsigned got = 0;
        const int result = blob->getSegment(status.Get(), sizeof chunk, chunk, &got);
        if (result == IStatus::RESULT_ERROR)
            RaiseServerError(status);
        bytes.append(chunk, int(got));
        // The read stops at the blob's end or once the limit is reached. The last segment can
        // overshoot the limit, so it is cut below: with a 2048-byte limit and a 32768-byte
        // segment, 2048 bytes remain.
        if (result == IStatus::RESULT_NO_DATA || (limit >= 0 && bytes.size() >= limit))
            break;
    }
    if (limit >= 0 && bytes.size() > limit)
        bytes.truncate(limit);
    blob->close(status.Get());
    // The blob is dropped with Forget only when close succeeded.
    if (!status.Failed())
        blob.Forget();
    return bytes;
}

ISC_QUAD TSQLConnection::Private::WriteBlob(ITransaction* transaction, const QByteArray& bytes)
{
    FbStatus status(*client);
    const BlockingCall call = Waiting();
    ISC_QUAD id{};
    FbRef<IBlob> blob(attachment->createBlob(status.Get(), transaction, &id, 0, nullptr));
    if (status.Failed())
        RaiseServerError(status);
    // 70000 bytes go as segments of 32768, 32768 and 4464. An empty array creates a blob with no
    // segment.
    for (qsizetype at = 0; at < bytes.size(); at += 32768) {
        const qsizetype n = qMin<qsizetype>(32768, bytes.size() - at);
        blob->putSegment(status.Get(), unsigned(n), bytes.constData() + at);
        if (status.Failed())
            RaiseServerError(status);
    }
    blob->close(status.Get());
    if (status.Failed())
        RaiseServerError(status);
    blob.Forget();
    return id;
}

// ---------------------------------------------------------------------------------------

TSQLConnection::TSQLConnection(TComponent* owner) : TComponent(owner), d(new Private(this)) {}

// The destructor closes the connection but lets no exception escape.
TSQLConnection::~TSQLConnection()
{
    try {
        d->Disconnect();
    } catch (...) {
        // Nothing more can be done about a failing commit while the connection goes.
    }
}

bool TSQLConnection::Connected() const
{
    // Connected means an attachment is held; a lost server connection still counts until
    // Disconnect.
    return bool(d->attachment);
}

quint64 TSQLConnection::Generation() const
{
    return d->generation;
}

void TSQLConnection::SetConnected(bool value)
{
    if (value)
        d->EnsureConnected();
    else
        d->Disconnect();
}

void TSQLConnection::StartTransaction()
{
    d->EnsureConnected();
    // Only one explicit transaction at a time; a second start is refused, not nested.
    if (d->save)
        throw EDatabaseError(QStringLiteral("A transaction is already active"));
    TSQLConnection::Private::Lease lease = d->Borrow();
    if (lease.kind == Private::Lease::Retained) {
        // A save gets a transaction of its own, not the context kept by commit retaining.
        FbStatus status(*d->client);
        const BlockingCall call = d->Waiting();
        d->save.Reset(d->attachment->startTransaction(
            status.Get(), unsigned(d->tpb.size()), reinterpret_cast<const unsigned char*>(d->tpb.constData())));
        if (status.Failed())
            d->RaiseServerError(status);
        return;
    }
    // The new transaction becomes the save, and Borrow hands it to every statement until Commit or
    // Rollback.
    d->save = std::move(lease.own);
}

// Returns the number of rows the statement changed. It returns 2 when a RETURNING statement
// matched several rows, in which case nothing was changed.
int TSQLConnection::ExecuteUpdate(const QString& sql, const QVector<QVariant>& params,
                                  const QVector<TFieldDef>& paramTypes, QVector<QVariant>* returned)
{
    if (returned)
        returned->clear();
    d->EnsureConnected();
    Private::Lease lease = d->Borrow();
    try {
        const BlockingCall call = d->Waiting();
        FbStatus& status = *d->updateStatus;
        status.Clear();
        // The cache is keyed by the exact SQL text, so a difference in spacing prepares a new
        // statement.
        std::shared_ptr<Private::Prepared> prepared = d->prepared.value(sql);
        if (!prepared)
            prepared = d->PrepareUpdate(status, lease.transaction, sql);
        IStatement* statement = prepared->statement.Get();
        IMessageMetadata* serverInput = prepared->serverInput.Get();
        const int count = prepared->charSets.size();
        // The exception is caught below, so the lease is given back before it reaches the caller.
        if (count != params.size())
            throw EDatabaseError(QStringLiteral("The statement takes %1 parameters, %2 were given")
                                     .arg(count).arg(params.size()));

        // The parameters travel with the types the caller gives, and the server converts
        // them to its own; the layout is kept while the types stay the same.
        struct Param {
            unsigned type = 0;
            int scale = 0;
            unsigned length = 0;
            unsigned given = 0;
        };
        // Each parameter's wire type comes from its field definition and its value. A parameter
        // with given 0 keeps the type the server described.
        QVarLengthArray<Param, 16> layout(count);
        const TFieldDef untyped;
        for (int i = 0; i < count; ++i) {
            Param& p = layout[i];
            const TFieldDef& def = i < paramTypes.size() ? paramTypes[i] : untyped;
            p.given = FbMessage::TypeFor(def, params[i], prepared->charSets[i], p.type, p.scale, p.length);
        }
        // The layout's bytes, compared with those of the layout the input message has now
        // (Param holds no padding: three 32-bit fields and a flag widened to 32 bits).
        const QByteArrayView signature(reinterpret_cast<const char*>(layout.constData()),
                                       qsizetype(layout.size() * sizeof(Param)));
        // The input metadata is rebuilt only when a parameter's type, scale or length differs from
        // the previous call.
        if (!prepared->input.Metadata() || QByteArrayView(prepared->signature) != signature) {
            FbRef<IMetadataBuilder> builder(serverInput->getBuilder(status.Get()));
            if (status.Failed())
                d->RaiseServerError(status);
            for (int i = 0; i < count; ++i) {
                const Param& p = layout[i];
                if (!p.given)
                    continue;
                builder->setType(status.Get(), unsigned(i), p.type);
                builder->setScale(status.Get(), unsigned(i), p.scale);
                builder->setLength(status.Get(), unsigned(i), p.length);
                // A memo goes as a text blob (subtype 1), and any other blob as binary (subtype
                // 0).
                if (p.type == SQL_BLOB)
                    builder->setSubType(status.Get(), unsigned(i),
                                        paramTypes[i].DataType == TFieldType::ftMemo ? 1 : 0);
            }
            FbRef<IMessageMetadata> input(builder->getMetadata(status.Get()));
            if (status.Failed() || !prepared->input.Describe(status, input.Get()))
                d->RaiseServerError(status);
            prepared->signature = signature.toByteArray();
        }

        ITransaction* transaction = lease.transaction;
        // Blob parameters are written in the statement's own transaction, so they are there when
        // the statement runs.
        auto writeBlob = [this, transaction](const QByteArray& bytes) { return d->WriteBlob(transaction, bytes); };
        for (int i = 0; i < count; ++i)
            prepared->input.Write(i, params[i], i < paramTypes.size() ? paramTypes[i] : TFieldDef(), writeBlob);

        FbMessage& output = prepared->output;
        // A statement has output columns only through a RETURNING clause.
        const bool returning = output.Count() > 0;
        statement->execute(status.Get(), transaction, prepared->input.Metadata(), prepared->input.Buffer(),
                           returning ? output.Metadata() : nullptr, returning ? output.Buffer() : nullptr);
        if (status.Failed()) {
            // A RETURNING clause makes the statement a singleton: over several rows the
            // server refuses it, and it has changed nothing.
            if (!returning || status.Code() != isc_sing_select_err)
                d->RaiseServerError(status);
            // The lease is rolled back quietly, since the server has changed nothing.
            d->GiveBack(lease, false);
            return 2;
        }
        ISC_UINT64 affected = 1;
        if (!prepared->singleRowInsert) {
            affected = statement->getAffectedRecords(status.Get());
            if (status.Failed())
                d->RaiseServerError(status);
        }
        // Returned values are read only when exactly one row was written.
        if (returned && returning && affected == 1)
            output.ReadRow(*returned, [this, transaction](const ISC_QUAD& id) { return d->ReadBlob(transaction, id, -1); });
        d->GiveBack(lease, true);
        return int(affected);
    } catch (...) {
        d->GiveBack(lease, false);
        throw;
    }
}

void TSQLConnection::Commit()
{
    if (!d->save)
        throw EDatabaseError(QStringLiteral("No transaction is active"));
    Private::Lease lease;
    lease.kind = Private::Lease::Own;
    // The save is handed to GiveBack as an own transaction, so with commit retaining on it may
    // become the retained context.
    lease.own = std::move(d->save);
    lease.transaction = lease.own.Get();
    d->GiveBack(lease, true);
}

void TSQLConnection::Rollback()
{
    // With no client or no explicit transaction there is nothing to roll back, and no error is
    // raised.
    if (!d->client || !d->save)
        return;
    const BlockingCall call = d->Waiting();
    rollbackQuietly(*d->client, d->save);
}

bool TSQLConnection::InTransaction() const
{
    // Only an explicit transaction counts; the retained context does not.
    return bool(d->save);
}
