#pragma once

#include "platform/data/TDataPacket.h"
#include "platform/data/TDeltaPacket.h"
#include "platform/data/TResolverErrorEvent.h"
#include "platform/system/TComponent.h"

#include <QFlags>

class TCustomSQLDataSet;

enum TProviderOption { poAllowCommandText = 0x1 };
Q_DECLARE_FLAGS(TProviderOptions, TProviderOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TProviderOptions)

// How a modified or deleted row is found in its table: by the values all its columns had
// when it was read (the only mode this system uses).
enum TUpdateMode { upWhereAll };

// Reads its server-side dataset for client datasets, in packets, and writes their
// pending changes to the dataset's table.
class TDataSetProvider : public TComponent {
public:
    explicit TDataSetProvider(TComponent* owner = nullptr);

    TCustomSQLDataSet* DataSet = nullptr;
    TProviderOptions Options;
    TUpdateMode UpdateMode = upWhereAll;
    // Raised for each row whose write fails while changes are applied.
    TResolverErrorEvent OnUpdateError;

    // Starts the result over: closes the dataset, hands it the command text (leading
    // blanks and control characters dropped; only with poAllowCommandText, else throws
    // EDatabaseError "CommandText changes are not allowed"), opens it and returns its
    // field descriptions with at most `count` rows (-1: all). When fewer rows came than
    // were asked for the dataset is closed; otherwise it stays open on the next row.
    // Throws the dataset's errors (EDatabaseError).
    virtual TDataPacket GetFirstPacket(int count, const QString& commandText);
    // The next `count` rows (-1: all that remain) of the open result, closing the dataset
    // as above; no row when it is closed.
    virtual TDataPacket GetNextPacket(int count);
    // Closes the dataset when it is open.
    virtual void Reset();

    // Writes the changes to the table of its dataset (a TSQLTable), one statement with
    // bound parameters per row, in one transaction on the dataset's connection: an insert
    // names the columns given a value, an update sets the changed columns, and both update
    // and delete find the row by the old values of all its columns (a null one with
    // IS NULL; blob columns are left out). Inserts and updates return every column of the
    // row written (RETURNING), kept in the delta row's StoredValues. A statement must change exactly one row:
    // none fails the row with "Record not found or changed by another user"; more than
    // one rolls the transaction back and fails it with "Update affected more than 1
    // record.", after which nothing more is written. A failing row raises OnUpdateError
    // (Response preset to rrAbort once the errors before it reached maxErrors, else
    // rrSkip). At the end the transaction is committed when maxErrors is -1 or the
    // failed rows do not exceed it, else rolled back. Marks the rows written and the
    // commit in delta; returns the number of failed rows. Throws EDatabaseError when the
    // save cannot start or end (rolled back first).
    virtual int ApplyUpdates(TDeltaPacket& delta, int maxErrors);

private:
    TDataPacket readRows(int count);
};
