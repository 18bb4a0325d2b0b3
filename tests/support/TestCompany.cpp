/*
 * Helpers that make a test database reachable under a company's folder through a symbolic link,
 * install a posting procedure that records its arguments by running an isql script, and read those
 * arguments back.
 */
#include "support/TestCompany.h"

#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>

QString ServerEntryFor(const TestDatabase& db, const QString& company)
{
    const QString server = db.Folder() + QStringLiteral("/servidor");
    const QString folder = server + QStringLiteral("/datos/") + company;
    // The connection string is "host:" followed by the database file's path.
    const QString file = db.ConnectionString().mid(TestDatabase::Host().size() + 1);
    const QString link = folder + QStringLiteral("/orbelon.fdb");
    // A link already there is kept, so a second call for the same company also succeeds.
    if (!QDir().mkpath(folder) || !(QFile::exists(link) || QFile::link(file, link)))
        return QString();
    return TestDatabase::Host() + QLatin1Char(':') + server;
}

bool RecordPostingCalls(TestDatabase& db)
{
    return db.Run(QStringLiteral(
        "create table RECIBIDO (FECINI varchar(20), FECFIN varchar(20), PREFIJO varchar(20));\n"
        "commit;\n"
        "set term ^ ;\n"
        "create or alter procedure CONTADO_PAVONEL_PREF (FECINI varchar(20), FECFIN varchar(20), "
        "PREFIJO varchar(20)) returns (ASIENTO integer) as begin "
        "insert into RECIBIDO values (:FECINI, :FECFIN, :PREFIJO); ASIENTO = 1; suspend; end^\n"
        "set term ; ^"));
}

QString PostingCallsOf(const TestDatabase& db, const QString& prefix)
{
    QString quoted = prefix;
    // Single quotes are doubled for the SQL literal: a'b becomes a''b.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    // LIST joins the matching rows with commas.
    return db.Scalar(QStringLiteral("select list(FECINI || ' ' || FECFIN) from RECIBIDO where PREFIJO = '%1'")
                         .arg(quoted))
        .toString();
}
