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
    if (!QDir().mkpath(folder) || !(QFile::exists(link) || QFile::link(file, link)))
        return QString();
    return TestDatabase::Host() + QLatin1Char(':') + server;
}
