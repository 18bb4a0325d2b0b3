#include "platform/data/TDataSetProvider.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/EUpdateError.h"
#include "platform/data/TCustomClientDataSet.h"
#include "platform/data/TSQLConnection.h"
#include "platform/data/TSQLQuery.h"
#include "platform/data/TSQLTable.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// The pending changes as a dataset, for the update error event: one row per change (its
// new values, the old ones for a deletion), read-only.
class TDeltaDataSet : public TCustomClientDataSet {
public:
    explicit TDeltaDataSet(const TDeltaPacket& delta) : delta_(delta) { ReadOnly = true; }

protected:
    TDataPacket OpenData() override
    {
        TDataPacket packet;
        packet.FieldDefs = delta_.FieldDefs;
        packet.Rows.SetColumns(packet.FieldDefs);
        for (const TDeltaPacket::Row& row : delta_.Rows)
            packet.Rows.AppendRow(row.UpdateKind == ukDelete ? row.OldValues : row.NewValues);
        return packet;
    }
    void CloseData() override {}

private:
    const TDeltaPacket& delta_;
};

QString quotedIdentifier(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The table name as the table component reads it: a plain name as it stands (so that it
// names the table the way an unquoted name does), any other as a quoted identifier.
QString tableIdentifier(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    return plain.match(name).hasMatch() ? name : quotedIdentifier(name);
}

bool isBlob(const TFieldDef& def)
{
    return def.DataType == TFieldType::ftBlob || def.DataType == TFieldType::ftMemo;
}

struct Statement {
    QString sql;
    QVector<QVariant> params;
    QVector<TFieldDef> types;
};

// What a change names, column by column, in the order its parameters go: first what it
// sets (an insert's values, an update's changed columns), then what finds its row (every
// column but blobs, by its old value). `shape` is all the statement's text depends on:
// the kind, then one letter a column for the part that sets ('s' set, '-' not), then one
// a column for the part that finds ('=' by value, 'n' as null, '-' not at all).
struct Named {
    QByteArray shape;
    QVector<QVariant> params;
    QVector<TFieldDef> types;
};

// " returning A, B, ...": every column, so that the row is known as the database made it.
QString returningAll(const QList<TFieldDef>& defs)
{
    QStringList names;
    for (const TFieldDef& def : defs)
        names << quotedIdentifier(def.Name);
    return QStringLiteral(" returning ") + names.join(QStringLiteral(", "));
}

Named namedBy(const TDeltaPacket& delta, const TDeltaPacket::Row& row)
{
    Named named;
    const int columns = delta.FieldDefs.size();
    named.shape = QByteArray(1 + 2 * columns, '-');
    char* shape = named.shape.data();
    named.params.reserve(2 * columns);
    named.types.reserve(2 * columns);
    shape[0] = row.UpdateKind == ukInsert ? 'i' : row.UpdateKind == ukModify ? 'u' : 'd';
    const auto name = [&](int at, char letter, const QVariant& value, const TFieldDef& def) {
        shape[at] = letter;
        named.params << value;
        named.types << def;
    };
    for (int c = 0; c < columns; ++c) {
        bool sets = false;
        if (row.UpdateKind == ukInsert) {
            sets = row.NewValues.at(c).isValid();
        } else if (row.UpdateKind == ukModify) {
            const QVariant& value = row.NewValues.at(c);
            const QVariant& old = row.OldValues.at(c);
            sets = !(value.isValid() == old.isValid() && (!value.isValid() || value == old));
        }
        if (sets)
            name(1 + c, 's', row.NewValues.at(c), delta.FieldDefs.at(c));
    }
    for (int c = 0; c < columns; ++c) {
        const TFieldDef& def = delta.FieldDefs.at(c);
        if (row.UpdateKind == ukInsert || isBlob(def))
            continue;
        if (!row.OldValues.at(c).isValid())
            shape[1 + columns + c] = 'n';
        else
            name(1 + columns + c, '=', row.OldValues.at(c), def);
    }
    return named;
}

// The text of the statements of one shape (see Named).
QString textFor(const QString& table, const QList<TFieldDef>& defs, const QByteArray& shape)
{
    const int columns = defs.size();
    QStringList sets;
    QStringList terms;
    for (int c = 0; c < columns; ++c) {
        if (shape.at(1 + c) == 's')
            sets << quotedIdentifier(defs.at(c).Name);
        const char find = shape.at(1 + columns + c);
        if (find != '-')
            terms << quotedIdentifier(defs.at(c).Name) + (find == 'n' ? QStringLiteral(" is null") : QStringLiteral(" = ?"));
    }
    const QString where = QStringLiteral(" where ") + terms.join(QStringLiteral(" and "));
    switch (shape.at(0)) {
    case 'i':
        if (sets.isEmpty())
            return QStringLiteral("insert into %1 default values").arg(table) + returningAll(defs);
        return QStringLiteral("insert into %1 (%2) values (%3)")
                   .arg(table, sets.join(QStringLiteral(", ")),
                        QStringList(sets.size(), QStringLiteral("?")).join(QStringLiteral(", ")))
            + returningAll(defs);
    case 'u':
        return QStringLiteral("update %1 set %2").arg(table, sets.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ?"))
            + where + returningAll(defs);
    default:
        return QStringLiteral("delete from %1").arg(table) + where;
    }
}

// The statement for one change; an empty text when a modification changed nothing. Texts
// holds the text of each shape met so far in the save.
Statement statementFor(const QString& table, const TDeltaPacket& delta, const TDeltaPacket::Row& row,
                       QHash<QByteArray, QString>& texts)
{
    Named named = namedBy(delta, row);
    const int columns = delta.FieldDefs.size();
    if (row.UpdateKind == ukModify && !named.shape.mid(1, columns).contains('s'))
        return Statement();
    if (row.UpdateKind != ukInsert && named.shape.mid(1 + columns).count('-') == columns)
        throw EDatabaseError(QStringLiteral("Unable to find record. No key specified"));
    auto text = texts.constFind(named.shape);
    if (text == texts.constEnd())
        text = texts.insert(named.shape, textFor(table, delta.FieldDefs, named.shape));
    return Statement{*text, std::move(named.params), std::move(named.types)};
}

} // namespace

TDataSetProvider::TDataSetProvider(TComponent* owner) : TComponent(owner) {}

TDataPacket TDataSetProvider::readRows(int count)
{
    TDataPacket packet;
    if (!DataSet || !DataSet->Active())
        return packet;
    packet.FieldDefs = DataSet->FieldDefs();
    packet.Rows.SetColumns(packet.FieldDefs);
    int read = 0;
    while ((count < 0 || read < count) && !DataSet->Eof()) {
        DataSet->AppendRowTo(packet.Rows);
        DataSet->Next();
        ++read;
    }
    if (count < 0 || read < count)
        DataSet->Close();
    return packet;
}

TDataPacket TDataSetProvider::GetFirstPacket(int count, const QString& commandText)
{
    if (!DataSet)
        throw EDatabaseError(QStringLiteral("Missing DataSet property"));
    DataSet->Close();
    if (!commandText.isEmpty()) {
        auto* query = dynamic_cast<TSQLQuery*>(DataSet);
        if (!Options.testFlag(poAllowCommandText) || !query)
            throw EDatabaseError(QStringLiteral("CommandText changes are not allowed"));
        int start = 0;
        while (start < commandText.size() && commandText.at(start) <= QLatin1Char(' '))
            ++start;
        query->SQL = commandText.mid(start);
    }
    DataSet->Open();
    return readRows(count);
}

TDataPacket TDataSetProvider::GetNextPacket(int count)
{
    return readRows(count);
}

void TDataSetProvider::Reset()
{
    if (DataSet)
        DataSet->Close();
}

int TDataSetProvider::ApplyUpdates(TDeltaPacket& delta, int maxErrors)
{
    auto* table = dynamic_cast<TSQLTable*>(DataSet);
    if (!table || table->TableName.isEmpty())
        throw EDatabaseError(QStringLiteral("Unable to resolve records. Table name not found."));
    TSQLConnection* connection = table->SQLConnection;
    if (!connection)
        throw EDatabaseError(QStringLiteral("Missing SQLConnection property"));
    const QString tableName = tableIdentifier(table->TableName);
    const bool limited = maxErrors != -1;

    std::unique_ptr<TDeltaDataSet> changes;  // made for the first failing row
    QHash<QByteArray, QString> texts;        // of each shape of statement met
    int errors = 0;
    connection->StartTransaction();
    try {
        bool stop = false;
        for (size_t k = 0; k < delta.Rows.size() && !stop; ++k) {
            TDeltaPacket::Row& row = delta.Rows[k];
            for (;;) {
                try {
                    const Statement statement = statementFor(tableName, delta, row, texts);
                    if (!statement.sql.isEmpty()) {
                        const int changed = connection->ExecuteUpdate(statement.sql, statement.params, statement.types,
                                                                      &row.StoredValues);
                        if (changed > 1) {
                            connection->Rollback();
                            throw EDatabaseError(QStringLiteral("Update affected more than 1 record."));
                        }
                        if (changed < 1)
                            throw EDatabaseError(QStringLiteral("Record not found or changed by another user"));
                    }
                    row.Written = true;
                    break;
                } catch (const Exception& error) {
                    const bool rolledBack = !connection->InTransaction();
                    TResolverResponse response = limited && errors >= maxErrors ? rrAbort : rrSkip;
                    if (OnUpdateError) {
                        if (!changes) {
                            changes = std::make_unique<TDeltaDataSet>(delta);
                            changes->Open();
                        }
                        changes->SetRecNo(static_cast<int>(k) + 1);
                        EUpdateError updateError(error.Message);
                        OnUpdateError(this, changes.get(), updateError, row.UpdateKind, response);
                    }
                    if ((response == rrMerge || response == rrApply) && !rolledBack)
                        continue;
                    if (response != rrIgnore) {
                        ++errors;
                        if (response == rrAbort || (limited && errors > maxErrors))
                            stop = true;
                    }
                    // After a rollback nothing written so far is left: write nothing more.
                    if (rolledBack)
                        stop = true;
                    break;
                }
            }
        }
    } catch (...) {
        connection->Rollback();
        throw;
    }
    if (connection->InTransaction()) {
        if (!limited || errors <= maxErrors) {
            try {
                connection->Commit();
            } catch (...) {
                connection->Rollback();
                throw;
            }
            delta.Committed = true;
        } else {
            connection->Rollback();
        }
    }
    return errors;
}
