/*
 * A dataset component that keeps its field descriptions and current row in a private structure
 * held through d, and opens by connecting its SQLConnection.
 */
#include "platform/TCustomSQLDataSet.h"

#include "platform/EDatabaseError.h"
#include "platform/TSQLConnection.h"

// Placeholder bodies: the client is wired in by the following commits.
struct TCustomSQLDataSet::Private {
    QList<TFieldDef> defs;
    QVector<QVariant> row;
};

TCustomSQLDataSet::TCustomSQLDataSet(TComponent* owner) : TComponent(owner), d(new Private) {}
TCustomSQLDataSet::~TCustomSQLDataSet() = default;
void TCustomSQLDataSet::Open()
{
    // Opening without an SQLConnection raises EDatabaseError before anything else. With one, the
    // connection is set connected.
    if (!SQLConnection)
        throw EDatabaseError(QStringLiteral("Missing SQLConnection property"));
    SQLConnection->SetConnected(true);
}
void TCustomSQLDataSet::Close() {}
bool TCustomSQLDataSet::Active() const { return false; }
const QList<TFieldDef>& TCustomSQLDataSet::FieldDefs() const { return d->defs; }
bool TCustomSQLDataSet::Eof() const { return true; }
void TCustomSQLDataSet::Next() {}
const QVector<QVariant>& TCustomSQLDataSet::Row() const { return d->row; }
