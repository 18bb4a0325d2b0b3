/*
 * Creates and drops a throw-away Firebird database by piping scripts to the isql-fb tool, and
 * reads single values through the program's own TSQLConnection and TSQLQuery. The constructor
 * checks the environment, makes a temporary folder and then runs one script that creates the
 * database and imports the schema, plus the demo data when asked; valid_ holds whether that worked
 * and decides whether the destructor drops the database. The constructor and Run both go through
 * isql, which leaves the failure text in error_.
 */
#include "support/TestDatabase.h"

#include "platform/data/ConnectionDefaults.h"
#include "platform/data/TSQLConnection.h"
#include "platform/data/TSQLQuery.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace {
// Wraps text as an SQL string literal with quotes doubled: /tmp/a'b becomes '/tmp/a''b'.
QString quoted(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString sourceFile(const char* relative)
{
    // Resolves relative against the folder named by the QUELMIRA_SOURCE_DIR macro, so the db/
    // scripts are found whatever the working folder of the test.
    return QDir(QStringLiteral(QUELMIRA_SOURCE_DIR)).filePath(QString::fromLatin1(relative));
}
}

TestDatabase::TestDatabase(Contents contents)
{
    // Only the host and the user are checked; an empty password is passed on as it is.
    if (Host().isEmpty() || User().isEmpty()) {
        error_ = QStringLiteral("QUELMIRA_TEST_FB_HOST, QUELMIRA_TEST_FB_USER and QUELMIRA_TEST_FB_PASSWORD "
                                "must name the Firebird server and a login that may create databases "
                                "(eval \"$(bash scripts/firebird-server.sh)\")");
        return;
    }
    // dir_ stays null when the check above fails, and Folder then gives an empty text.
    dir_ = std::make_unique<QTemporaryDir>();
    if (!dir_->isValid()) {
        error_ = QStringLiteral("cannot create a temporary folder: ") + dir_->errorString();
        return;
    }
    // The server runs as its own user and writes the database file itself.
    QFile::setPermissions(dir_->path(), QFileDevice::Permissions(0x7777));
    path_ = QDir(dir_->path()).filePath(QStringLiteral("orbelon.fdb"));

    // Everything runs in one isql session: SET NAMES declares the script UTF-8, and each INPUT
    // reads a file of statements, with -bail stopping at the first error.
    QString script = QStringLiteral("SET NAMES UTF8;\nCREATE DATABASE %1 DEFAULT CHARACTER SET WIN1252;\n"
                                    "INPUT %2;\n")
                         .arg(quoted(ConnectionString()), quoted(sourceFile("db/schema.sql")));
    if (contents == WithDemoData)
        script += QStringLiteral("INPUT %1;\nINPUT %2;\n")
                      .arg(quoted(sourceFile("db/demo-data.sql")), quoted(sourceFile("db/demo-today.sql")));
    valid_ = isql(script);
}

TestDatabase::~TestDatabase()
{
    // The database is dropped only when creation succeeded; the temporary folder goes with dir_.
    if (valid_)
        isql(QStringLiteral("CONNECT %1;\nDROP DATABASE;\n").arg(quoted(ConnectionString())));
}

QString TestDatabase::ConnectionString() const
{
    return Host() + QLatin1Char(':') + path_;
}

QString TestDatabase::Folder() const
{
    return dir_ ? dir_->path() : QString();
}

QString TestDatabase::Host()
{
    return qEnvironmentVariable("QUELMIRA_TEST_FB_HOST");
}

QString TestDatabase::User()
{
    return qEnvironmentVariable("QUELMIRA_TEST_FB_USER");
}

QString TestDatabase::Password()
{
    return qEnvironmentVariable("QUELMIRA_TEST_FB_PASSWORD");
}

TStrings TestDatabase::Params() const
{
    // Starts from the program's default parameters and sets only these three, so the other
    // defaults stay as they are.
    TStrings params = ConnectionDefaults::Params();
    params.SetValue(QStringLiteral("Database"), ConnectionString());
    params.SetValue(QStringLiteral("User_Name"), User());
    params.SetValue(QStringLiteral("Password"), Password());
    return params;
}

void TestDatabase::Apply(TSQLConnection& connection) const
{
    connection.Params = Params();
}

QVariant TestDatabase::Scalar(const QString& sql) const
{
    TSQLConnection connection;
    Apply(connection);
    TSQLQuery query;
    query.SQLConnection = &connection;
    query.SQL = sql;
    query.Open();
    return query.Row().at(0);
}

bool TestDatabase::Run(const QString& script)
{
    // The script is wrapped so that it connects first and commits last; with -bail, an error
    // inside it stops isql before the COMMIT.
    return isql(QStringLiteral("SET NAMES UTF8;\nCONNECT %1;\n%2\nCOMMIT;\n").arg(quoted(ConnectionString()), script));
}

bool TestDatabase::isql(const QString& script)
{
    QProcess process;
    // The login goes through the environment, not the command line.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), User());
    env.insert(QStringLiteral("ISC_PASSWORD"), Password());
    // The script is UTF-8 (SET NAMES UTF8), and isql reads what it holds through the C
    // library's character type: under a test run in "C" or a locale the machine lacks, a
    // fixture's "ñ" would be stored as "?".
    env.remove(QStringLiteral("LC_ALL"));
    env.insert(QStringLiteral("LC_CTYPE"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(env);
    // Errors are merged into the normal output, so error_ carries both.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-bail")});
    if (!process.waitForStarted()) {
        error_ = QStringLiteral("cannot run isql-fb: ") + process.errorString();
        return false;
    }
    process.write(script.toUtf8());
    process.closeWriteChannel();
    process.waitForFinished(-1);
    const QString output = QString::fromUtf8(process.readAll());
    // Besides an abnormal end or a non-zero exit, any "Statement failed" in the output counts as
    // failure.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0
        || output.contains(QLatin1String("Statement failed"))) {
        error_ = QStringLiteral("isql-fb failed: ") + output;
        return false;
    }
    return true;
}
