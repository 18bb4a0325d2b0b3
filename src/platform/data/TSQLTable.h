#pragma once

#include "platform/data/TCustomSQLDataSet.h"

// A server-side dataset reading every row and column of one table, in no particular order.
class TSQLTable : public TCustomSQLDataSet {
public:
    using TCustomSQLDataSet::TCustomSQLDataSet;

    QString TableName;
    // Index information is never asked of the server; the flag is kept as the layout sets it.
    bool GetMetadata = false;

    // "select * from <TableName>": a plain name (letters, digits, "_", "$") as it stands,
    // any other name as a quoted identifier, so that the name cannot change the statement.
    QString StatementText() const override;
};
