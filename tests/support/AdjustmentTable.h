#pragma once

#include <QString>
#include <QStringList>

class TestDatabase;
class Tfquelmira;

// The closing-adjustment and VAT-rate tables of a test database, as the key and grid tests
// set and read them.
namespace AdjustmentTable {
// An isql script that leaves AJUSTE_CIERRE with two rows of 1 March 2023 (ids 1 and 2, 5 %
// with factor 0.5 and 7 % with 0.9, ending 15 March), one of 28 February and one of 2
// March; new rows get identifiers from 1000 on.
QString ResetScript();
// The rows of ResetScript as Rows writes them: those of 1 March, and those of other days.
QStringList StartDayRows();
QStringList OtherDayRows();
// An isql script that leaves TARIFA_IVA with one rate per entry (SQL literals: "5",
// "19.000010", "null").
QString RatesScript(const QStringList& rates);
// Every row of AJUSTE_CIERRE as "fecini fecfin porc factor" (ISO dates, four decimals),
// sorted. Throws the query's EDatabaseError.
QStringList Rows(const TestDatabase& db);
// The list sorted.
QStringList Sorted(QStringList rows);
// Readies a window for the table's tests: its connection parameters name db, the dates run
// from 1 to 31 March 2023, and it is shown as the active window (false when it did not
// become active).
bool PrepareWindow(Tfquelmira& window, const TestDatabase& db);
}
