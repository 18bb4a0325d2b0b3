/*
 * Sets up and reads back the closing-adjustment and VAT-rate tables for tests, and prepares the
 * main window against the same database. The scripts are returned as text for the caller to run.
 * Rows reads through a connection of its own, separate from the window's Orbelon connection.
 * StartDayRows and OtherDayRows repeat, in Rows' format, the rows that ResetScript inserts, so
 * they must change together.
 */
#include "support/AdjustmentTable.h"

#include "platform/data/TSQLConnection.h"
#include "platform/data/TSQLQuery.h"
#include "platform/ui/TDateTimePicker.h"
#include "startup/Tfquelmira.h"
#include "support/ShowActive.h"
#include "support/TestDatabase.h"

QString AdjustmentTable::ResetScript()
{
    return QStringLiteral("delete from AJUSTE_CIERRE;\n"
                          "alter sequence GEN_AJUSTE_CIERRE restart with 1000;\n"
                          "insert into AJUSTE_CIERRE values (1, '2023-03-01', '2023-03-15', 5, 0.5);\n"
                          "insert into AJUSTE_CIERRE values (2, '2023-03-01', '2023-03-15', 7, 0.9);\n"
                          "insert into AJUSTE_CIERRE values (3, '2023-02-28', '2023-02-28', 19, 0.7);\n"
                          "insert into AJUSTE_CIERRE values (4, '2023-03-02', '2023-03-02', 5, 0.6);\n");
}

QStringList AdjustmentTable::StartDayRows()
{
    return {"2023-03-01 2023-03-15 5.0000 0.5000", "2023-03-01 2023-03-15 7.0000 0.9000"};
}

QStringList AdjustmentTable::OtherDayRows()
{
    return {"2023-02-28 2023-02-28 19.0000 0.7000", "2023-03-02 2023-03-02 5.0000 0.6000"};
}

QString AdjustmentTable::RatesScript(const QStringList& rates)
{
    QString script = QStringLiteral("delete from TARIFA_IVA;\n");
    // The index names each rate, so entries "5" and "19" become ('T0', 'Tarifa 0', 5) and ('T1',
    // 'Tarifa 1', 19). Each entry is pasted in unquoted, which is why "null" gives a null rate.
    for (int i = 0; i < rates.size(); ++i)
        script += QStringLiteral("insert into TARIFA_IVA values ('T%1', 'Tarifa %1', %2);\n").arg(i).arg(rates[i]);
    return script;
}

QStringList AdjustmentTable::Rows(const TestDatabase& db)
{
    TSQLConnection connection;
    db.Apply(connection);
    TSQLQuery query;
    query.SQLConnection = &connection;
    // Each row is joined into one string so that a mismatch prints as a readable list. "order by
    // 1" sorts on that string, so with ISO dates the rows come out by start date first.
    query.SQL = QStringLiteral("select cast(AJCI_FECINI as varchar(10)) || ' ' || cast(AJCI_FECFIN as varchar(10)) "
                               "|| ' ' || cast(AJCI_PORC as varchar(20)) || ' ' || cast(AJCI_FACTOR as varchar(20)) "
                               "from AJUSTE_CIERRE order by 1");
    query.Open();
    QStringList rows;
    for (; !query.Eof(); query.Next())
        rows << query.Row().at(0).toString();
    return rows;
}

QStringList AdjustmentTable::Sorted(QStringList rows)
{
    rows.sort();
    return rows;
}

bool AdjustmentTable::PrepareWindow(Tfquelmira& window, const TestDatabase& db)
{
    db.Apply(*window.Orbelon);
    window.EFecIni->SetDate(QDate(2023, 3, 1));
    window.EFecFin->SetDate(QDate(2023, 3, 31));
    return ShowActive(&window);
}
