#pragma once

// Internal state of TSQLConnection, shared with the server-side datasets that run their
// statements on it. Not for use outside the data-access layer.

#include "platform/data/TSQLConnection.h"
#include "platform/data/firebird/FbMessage.h"
#include "platform/data/firebird/FbRef.h"
#include "platform/data/firebird/FbStatus.h"
#include "platform/system/BlockingCall.h"

#include <firebird/Interface.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QVector>
#include <functional>
#include <memory>

class FbClient;

struct TSQLConnection::Private {
    // A transaction lent to one statement: the save in progress, the context kept by
    // commit retaining, or one of the statement's own.
    struct Lease {
        enum Kind { None, Save, Retained, Own } kind = None;
        Firebird::ITransaction* transaction = nullptr;
        FbRef<Firebird::ITransaction> own;
    };

    // A statement of ExecuteUpdate, prepared once per connection and kept with the layout
    // of the parameters last bound to it.
    struct Prepared {
        FbRef<Firebird::IStatement> statement;
        FbRef<Firebird::IMessageMetadata> serverInput; // the parameters as the server describes them
        QVector<unsigned> charSets;                   // of each parameter
        // "insert into ... values (...)" (with or without a RETURNING clause): changes one
        // row whenever it succeeds, so the count is not asked of the server (a round trip
        // per row).
        bool singleRowInsert = false;
        FbMessage input;
        QByteArray signature;
        // The values of a RETURNING clause; no columns when there is none.
        FbMessage output;
    };

    explicit Private(TSQLConnection* owner) : q(owner) {}

    TSQLConnection* q;
    FbClient* client = nullptr;
    FbRef<Firebird::IAttachment> attachment;
    FbRef<Firebird::ITransaction> save;
    FbRef<Firebird::ITransaction> retained;
    QList<TCustomSQLDataSet*> openDataSets;
    QHash<QString, std::shared_ptr<Prepared>> prepared;
    QString lastError;
    std::unique_ptr<FbStatus> updateStatus; // for the calls of ExecuteUpdate, while connected
    // Asks the server to give up what the attachment does now; holds a reference of its
    // own to the attachment. Set while connected.
    std::function<void()> cancel;
    // See TSQLConnection::Generation; lost: a call found the connection lost since the
    // last login.
    quint64 generation = 0;
    bool lost = false;

    // Taken from Params when connecting.
    QByteArray tpb;
    unsigned dialect = 3;
    bool commitRetain = false;
    bool utf8Text = false;

    // A call on the server, marked for as long as it runs so that the session's end can
    // ask the server to stop it (see BlockingCall). Made once connected.
    BlockingCall Waiting() const { return BlockingCall(cancel); }

    void Connect();
    void Disconnect();
    // Connects when closed (with the parameters held now). Throws EDatabaseError.
    void EnsureConnected();

    // The transaction for one statement (see Lease). Throws EDatabaseError.
    Lease Borrow();
    // Ends what the statement borrowed: commit (or commit retaining) or roll back a
    // transaction of its own; a save is left to its owner. Commit throws EDatabaseError;
    // rolling back never throws.
    void GiveBack(Lease& lease, bool commit);

    // A prepared statement for sql, which must be connected. Throws EDatabaseError.
    FbRef<Firebird::IStatement> Prepare(FbStatus& status, Firebird::ITransaction* transaction, const QString& sql);
    // Prepares a statement of ExecuteUpdate and keeps it for the next calls. Throws
    // EDatabaseError.
    std::shared_ptr<Prepared> PrepareUpdate(FbStatus& status, Firebird::ITransaction* transaction, const QString& sql);
    // The SQL text in the bytes the connection's character set expects.
    QByteArray Encode(const QString& sql) const;

    // Raises the server's refusal held in status as "SQL Server Error: ..." and keeps its
    // text as the previous error. A status that says the connection was lost changes the
    // generation.
    [[noreturn]] void RaiseServerError(const FbStatus& status);

    // Reads a blob whole, or at most maxKilobytes KB when that is positive.
    QByteArray ReadBlob(Firebird::ITransaction* transaction, const ISC_QUAD& id, int maxKilobytes);
    ISC_QUAD WriteBlob(Firebird::ITransaction* transaction, const QByteArray& bytes);
};
