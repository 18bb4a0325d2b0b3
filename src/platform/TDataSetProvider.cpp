/*
 * Reads a dataset's rows in packets and writes a delta of pending changes back to a table as SQL.
 * GetFirstPacket closes and reopens the dataset, after optionally replacing a query's text, and
 * GetNextPacket continues from the current cursor position; both go through readRows, which closes
 * the dataset once it runs out of rows. ApplyUpdates turns each delta row into one parameterised
 * statement and runs them all in one transaction. It reports each failure through OnUpdateError,
 * together with a read-only dataset of the changes, and commits only while the error count stays
 * within maxErrors.
 */
#include "platform/TDataSetProvider.h"

#include "platform/EDatabaseError.h"
#include "platform/EUpdateError.h"
#include "platform/TCustomClientDataSet.h"
#include "platform/TSQLConnection.h"
#include "platform/TSQLQuery.h"
#include "platform/TSQLTable.h"

#include <QRegularExpression>

namespace {

// The pending changes as a dataset, for the update error event: one row per change (its
// new values, the old ones for a deletion), read-only.
class TDeltaDataSet : public TCustomClientDataSet {
public:
    // Holds only a reference to the delta, so the delta must outlive this dataset; ApplyUpdates
    // keeps it in a local that ends before the delta does.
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
    // Embedded quotes are doubled, so a"b becomes "a""b", and any name can be used this way.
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

// " where A = ? and B is null ...": every column but blobs, by its old value.
void appendWhere(Statement& statement, const TDeltaPacket& delta, const TDeltaPacket::Row& row)
{
    QStringList terms;
    for (int c = 0; c < delta.FieldDefs.size(); ++c) {
        const TFieldDef& def = delta.FieldDefs.at(c);
        // Blob and memo columns are never compared, so rows that differ only in such a column all
        // match the same condition.
        if (isBlob(def))
            continue;
        const QVariant& old = row.OldValues.at(c);
        // An invalid QVariant stands for null, and "= ?" with a null never matches in SQL, so such
        // a column needs "is null" and takes no parameter.
        if (!old.isValid()) {
            terms << quotedIdentifier(def.Name) + QStringLiteral(" is null");
        } else {
            terms << quotedIdentifier(def.Name) + QStringLiteral(" = ?");
            // params and types grow together in the order of the "?" marks; in an update, the set
            // values come first and these follow.
            statement.params << old;
            statement.types << def;
        }
    }
    // Reached when every column is a blob or memo, leaving nothing to identify the row by.
    if (terms.isEmpty())
        throw EDatabaseError(QStringLiteral("Unable to find record. No key specified"));
    statement.sql += QStringLiteral(" where ") + terms.join(QStringLiteral(" and "));
}

// The statement for one change; an empty text when a modification changed nothing.
Statement statementFor(const QString& table, const TDeltaPacket& delta, const TDeltaPacket::Row& row)
{
    Statement statement;
    const int columns = delta.FieldDefs.size();
    switch (row.UpdateKind) {
    case ukInsert: {
        QStringList names;
        for (int c = 0; c < columns; ++c) {
            // Null new values are left out, so the table supplies them; new values (1, null, "x")
            // on columns A, B, C give insert into T ("A", "C") values (?, ?).
            if (!row.NewValues.at(c).isValid())
                continue;
            names << quotedIdentifier(delta.FieldDefs.at(c).Name);
            statement.params << row.NewValues.at(c);
            statement.types << delta.FieldDefs.at(c);
        }
        if (names.isEmpty())
            statement.sql = QStringLiteral("insert into %1 default values").arg(table);
        else
            statement.sql = QStringLiteral("insert into %1 (%2) values (%3)")
                                .arg(table, names.join(QStringLiteral(", ")),
                                     QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        break;
    }
    case ukModify: {
        QStringList sets;
        for (int c = 0; c < columns; ++c) {
            const QVariant& value = row.NewValues.at(c);
            const QVariant& old = row.OldValues.at(c);
            // Skips a column that is null both before and after, or equal both times; null to 5
            // counts as a change, and 5 to 5 does not.
            if (value.isValid() == old.isValid() && (!value.isValid() || value == old))
                continue;
            sets << quotedIdentifier(delta.FieldDefs.at(c).Name) + QStringLiteral(" = ?");
            statement.params << value;
            statement.types << delta.FieldDefs.at(c);
        }
        // With no changed column the text is empty, and ApplyUpdates marks the row written without
        // executing anything.
        if (sets.isEmpty())
            return Statement();
        statement.sql = QStringLiteral("update %1 set %2").arg(table, sets.join(QStringLiteral(", ")));
        appendWhere(statement, delta, row);
        break;
    }
    case ukDelete:
        statement.sql = QStringLiteral("delete from %1").arg(table);
        appendWhere(statement, delta, row);
        break;
    }
    return statement;
}

} // namespace

TDataSetProvider::TDataSetProvider(TComponent* owner) : TComponent(owner) {}

TDataPacket TDataSetProvider::readRows(int count)
{
    TDataPacket packet;
    // A missing or closed dataset yields an empty packet with no field definitions.
    if (!DataSet || !DataSet->Active())
        return packet;
    packet.FieldDefs = DataSet->FieldDefs();
    packet.Rows.SetColumns(packet.FieldDefs);
    int read = 0;
    // A negative count reads every remaining row.
    while ((count < 0 || read < count) && !DataSet->Eof()) {
        DataSet->AppendRowTo(packet.Rows);
        DataSet->Next();
        ++read;
    }
    // The dataset is closed only when a read comes up short. With 10 rows and a count of 10 it
    // stays open, and the next call returns no rows and then closes it.
    if (count < 0 || read < count)
        DataSet->Close();
    return packet;
}

TDataPacket TDataSetProvider::GetFirstPacket(int count, const QString& commandText)
{
    if (!DataSet)
        throw EDatabaseError(QStringLiteral("Missing DataSet property"));
    // Closing first makes the open start again from the first row and pick up a replaced query
    // text.
    DataSet->Close();
    if (!commandText.isEmpty()) {
        auto* query = dynamic_cast<TSQLQuery*>(DataSet);
        // The dataset is already closed at this point, so a refused command text leaves it closed.
        if (!Options.testFlag(poAllowCommandText) || !query)
            throw EDatabaseError(QStringLiteral("CommandText changes are not allowed"));
        int start = 0;
        // Leading characters up to and including the space are dropped, which covers blanks, tabs
        // and line breaks.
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
    // A maxErrors of -1 means no limit. With 2, the first two errors default to rrSkip; the third
    // defaults to rrAbort, brings errors to 3 and ends in a rollback.
    const bool limited = maxErrors != -1;

    std::unique_ptr<TDeltaDataSet> changes;  // made for the first failing row
    int errors = 0;
    connection->StartTransaction();
    try {
        bool stop = false;
        for (size_t k = 0; k < delta.Rows.size() && !stop; ++k) {
            TDeltaPacket::Row& row = delta.Rows[k];
            // Repeats the same row for as long as the handler answers rrMerge or rrApply; each
            // pass rebuilds the statement from the row's current values.
            for (;;) {
                try {
                    const Statement statement = statementFor(tableName, delta, row);
                    if (!statement.sql.isEmpty()) {
                        const int changed = connection->ExecuteUpdate(statement.sql, statement.params, statement.types);
                        // Rolled back at once, so the handler below sees no transaction and the
                        // run stops.
                        if (changed > 1) {
                            connection->Rollback();
                            throw EDatabaseError(QStringLiteral("Update affected more than 1 record."));
                        }
                        // No row matched the old values, because the row is gone or one of them
                        // has changed.
                        if (changed < 1)
                            throw EDatabaseError(QStringLiteral("Record not found or changed by another user"));
                    }
                    row.Written = true;
                    break;
                } catch (const Exception& error) {
                    // Without a transaction, everything written so far has been undone; this
                    // blocks retries and ends the run.
                    const bool rolledBack = !connection->InTransaction();
                    TResolverResponse response = limited && errors >= maxErrors ? rrAbort : rrSkip;
                    if (OnUpdateError) {
                        if (!changes) {
                            changes = std::make_unique<TDeltaDataSet>(delta);
                            changes->Open();
                        }
                        // RecNo is 1-based and the changes dataset has one row per delta row, so
                        // delta row k is record k + 1.
                        changes->SetRecNo(static_cast<int>(k) + 1);
                        EUpdateError updateError(error.Message);
                        OnUpdateError(this, changes.get(), updateError, row.UpdateKind, response);
                    }
                    if ((response == rrMerge || response == rrApply) && !rolledBack)
                        continue;
                    // rrIgnore leaves the row uncounted and the run going.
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
        // Any exception that escapes, including one thrown by the handler, rolls the work back
        // before it propagates.
        connection->Rollback();
        throw;
    }
    if (connection->InTransaction()) {
        // Commits only within the limit; Committed is set only after Commit returns.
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
