#pragma once

#include "platform/data/TCustomSQLDataSet.h"

// A server-side dataset running the statement in SQL.
class TSQLQuery : public TCustomSQLDataSet {
public:
    using TCustomSQLDataSet::TCustomSQLDataSet;

    QString SQL;

    QString StatementText() const override { return SQL; }
};
