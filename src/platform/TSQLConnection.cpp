/*
 * Always reports itself disconnected. Any request to connect throws EDatabaseError "Unable to
 * Load" naming VendorLib, and StartTransaction and ExecuteUpdate both make that request. Commit,
 * Rollback and disconnecting do nothing, and InTransaction always reports false.
 */
#include "platform/TSQLConnection.h"

#include "platform/EDatabaseError.h"

// Placeholder bodies: the client is wired in by the following commits.
struct TSQLConnection::Private {};

TSQLConnection::TSQLConnection(TComponent* owner) : TComponent(owner), d(new Private) {}
TSQLConnection::~TSQLConnection() = default;
bool TSQLConnection::Connected() const { return false; }
void TSQLConnection::SetConnected(bool value)
{
    // Only connecting throws; SetConnected(false) returns quietly.
    if (value)
        throw EDatabaseError(QStringLiteral("Unable to Load %1").arg(VendorLib));
}
void TSQLConnection::StartTransaction() { SetConnected(true); }
int TSQLConnection::ExecuteUpdate(const QString&, const QVector<QVariant>&, const QVector<TFieldDef>&)
{
    SetConnected(true);
    return 0;
}
void TSQLConnection::Commit() {}
void TSQLConnection::Rollback() {}
bool TSQLConnection::InTransaction() const { return false; }
