#pragma once

#include "platform/data/TFieldDef.h"
#include "platform/system/TComponent.h"
#include "platform/system/TStrings.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

class TCustomSQLDataSet;

// A connection to one Firebird database through the Firebird client library, which is
// loaded at run time by name: nothing links against it, so the program starts (and all
// but the database works) on a machine without it.
//
// Every call that waits on the server is a BlockingCall: once the session has ended it is
// cancelled on the server, and the process ends as it comes back.
//
// Parameters (Params, name=value lines, names in any case):
//   "Database"      the database to open, handed to the client as it is after blanks and
//                   control characters are trimmed from both ends: a local path opens with
//                   the embedded engine, "host:/path" or "host/port:/path" goes to a server;
//   "User_Name", "Password"  the login, unchanged;
//   "RoleName"      role of the login;
//   "ServerCharSet" character set of the connection, only when not empty;
//   "SQLDialect"    SQL dialect (3 when empty);
//   "<DriverName> TransIsolation"  "RepeatableRead" (any case) gives snapshot transactions,
//                   "DirtyRead" and every other value read-committed ones;
//   "WaitOnLocks"   "True" (trimmed, any case): statements wait on locks, otherwise not;
//   "CommitRetain"  "True" (trimmed, any case): commits keep the transaction context.
// Other lines ("BlobSize", "ErrorResourceFile", "LocaleCode") are kept but not needed by
// the Firebird client.
class TSQLConnection : public TComponent {
public:
    explicit TSQLConnection(TComponent* owner = nullptr);
    // Disconnects (rolling back a save still in progress).
    ~TSQLConnection() override;

    TStrings Params;
    QString DriverName = QStringLiteral("Interbase");
    // The client library and its entry point, loaded when connecting.
    QString VendorLib = QStringLiteral("libfbclient.so.2");
    QString GetDriverFunc = QStringLiteral("fb_get_master_interface");

    bool Connected() const;
    // A number that changes at each login and when a call finds the connection lost (the
    // network failed, or the attachment was shut down on the server): the server may then
    // have done what the call asked, a commit included, without the answer arriving. What
    // was read through the connection is known to be what the database holds (short of
    // other users' changes) only while the number stays the same.
    quint64 Generation() const;
    // True connects when closed: loads the client library, logs in with the values Params
    // holds now, showing the busy cursor meanwhile. Throws EDatabaseError ("Missing
    // Database property", "Unable to Load %s", "Unable to Find Procedure %s", or
    // "dbExpress Error: [0x0015]: Connection failed" CR LF "SQL Server Error: <server's
    // message>") and leaves the connection closed.
    // False disconnects when open: closes every open server-side dataset of this
    // connection, rolls back a save in progress and ends the login. Does nothing when
    // closed. Client datasets are not touched.
    void SetConnected(bool value);

    // --- Writing, for providers applying changes ---------------------------------------
    // Starts the transaction of a save. Connects first when closed. Throws EDatabaseError;
    // throws when a save is already in progress.
    void StartTransaction();
    // Runs one statement with bound parameters (one per "?", in order; paramTypes describe
    // the values, null values are invalid QVariants) inside the save's transaction, or in a
    // transaction of its own that is committed at once when no save is in progress.
    // Returns the number of rows the statement changed. Throws EDatabaseError
    // "SQL Server Error: <server's message>" when the server refuses it.
    // With returned given, a statement with a RETURNING clause hands back the values of the
    // one row it changed, as the database made them (in the form its columns are read);
    // none when it changed no row. The server refuses such a statement when it matches
    // more than one row: it then changes nothing, and the count returned is 2.
    int ExecuteUpdate(const QString& sql, const QVector<QVariant>& params,
                      const QVector<TFieldDef>& paramTypes, QVector<QVariant>* returned = nullptr);
    // Commits the save's transaction (commit retaining as "CommitRetain" says). Throws
    // EDatabaseError when no save is in progress or when the server refuses; the save is
    // rolled back and over then.
    // Rollback rolls the save back; does nothing when none is in progress, never throws.
    void Commit();
    void Rollback();
    bool InTransaction() const;

    struct Private;

private:
    friend class TCustomSQLDataSet;
    std::unique_ptr<Private> d;
};
