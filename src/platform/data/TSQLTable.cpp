/*
 * Builds the SELECT statement for the table named in TableName, or an empty statement when no
 * table name is set.
 */
#include "platform/data/TSQLTable.h"

#include <QRegularExpression>

QString TSQLTable::StatementText() const
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (TableName.isEmpty())
        return QString();
    QString name = TableName;
    if (!plain.match(name).hasMatch())
        name = QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return QStringLiteral("select * from ") + name;
}
