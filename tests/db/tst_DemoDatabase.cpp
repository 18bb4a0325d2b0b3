#include "platform/data/ConnectionDefaults.h"
#include "platform/data/TSQLConnection.h"
#include "platform/data/TSQLQuery.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

// The demo company database: made by scripts/demo-database.sh with the embedded engine,
// and opened by a connection whose database is a local path (no server involved).
class tst_DemoDatabase : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void scriptCreatesOnceAndOpensEmbedded();
    void salesOfTheDayItIsMadeCanBePosted_data();
    void salesOfTheDayItIsMadeCanBePosted();
    void madeOnAnEarlierDayGetsTheSalesOfToday();

private:
    int runScript(const QString& path);

    QTemporaryDir dir_;
    QString today_;  // a demo database made for the day's sales
};

void tst_DemoDatabase::initTestCase()
{
    QVERIFY(dir_.isValid());
    // The script and this process must share the embedded engine's lock folder.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", QByteArray("/tmp/firebird-") + QByteArray::number(getuid()));
    today_ = dir_.filePath(QStringLiteral("hoy/datos/001/orbelon.fdb"));
    QCOMPARE(runScript(today_), 0);
}

int tst_DemoDatabase::runScript(const QString& path)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral("bash"), {QStringLiteral(QUELMIRA_SOURCE_DIR "/scripts/demo-database.sh"), path});
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void tst_DemoDatabase::scriptCreatesOnceAndOpensEmbedded()
{
    const QString path = dir_.filePath(QStringLiteral("Orbelon/datos/001/orbelon.fdb"));
    QCOMPARE(runScript(path), 0);
    QVERIFY(QFileInfo::exists(path));

    TSQLConnection connection;
    connection.Params = ConnectionDefaults::Params();
    connection.Params.SetValue(QStringLiteral("Database"), path);
    // Any user may log in to the demo at once: the embedded engine takes the name as given,
    // and the demo grants every user what the tool touches.
    connection.Params.SetValue(QStringLiteral("User_Name"), QStringLiteral("cajero"));
    connection.Params.SetValue(QStringLiteral("Password"), QStringLiteral("any"));
    TSQLQuery query;
    query.SQLConnection = &connection;
    query.SQL = QStringLiteral("select * from contado_pavonel_pref('2000-01-01', '2099-12-31', 'FV')");
    query.Open();
    QVERIFY(!query.Eof());
    query.Close();
    query.SQL = QStringLiteral("select TAIV_PORC from TARIFA_IVA");
    query.Open();
    query.Close();
    QCOMPARE(connection.ExecuteUpdate(QStringLiteral("insert into AJUSTE_CIERRE (AJCI_ID) values (0)"), {}, {}), 1);
    connection.SetConnected(false);
    QCOMPARE(runScript(path), 0);  // there already: kept as it is
    QCOMPARE(connection.ExecuteUpdate(QStringLiteral("delete from AJUSTE_CIERRE"), {}, {}), 1);
    connection.SetConnected(false);

    // What was posted stays: a new connection finds nothing left to post.
    query.SQL = QStringLiteral("select * from contado_pavonel_pref('2000-01-01', '2099-12-31', 'FV')");
    query.Open();
    QVERIFY(query.Eof());
    query.Close();
    connection.SetConnected(false);

    QVERIFY(runScript(QString()) != 0);
}

void tst_DemoDatabase::salesOfTheDayItIsMadeCanBePosted_data()
{
    QTest::addColumn<QString>("prefix");
    for (const char* prefix : {"FV", "PV", "CA"})
        QTest::newRow(prefix) << QString::fromLatin1(prefix);
}

// Right after login both dates are today: the demo company has sales of the day it was made
// for every prefix, so that F2 posts them as a newcomer tries it first.
void tst_DemoDatabase::salesOfTheDayItIsMadeCanBePosted()
{
    QFETCH(QString, prefix);
    TSQLConnection connection;
    connection.Params = ConnectionDefaults::Params();
    connection.Params.SetValue(QStringLiteral("Database"), today_);
    TSQLQuery query;
    query.SQLConnection = &connection;
    const QString day = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));  // as a Spanish workstation writes it
    query.SQL = QStringLiteral("select * from contado_pavonel_pref('%1', '%1', '%2')").arg(day, prefix);
    query.Open();
    QVERIFY(!query.Eof());
    query.Close();
}

// A demo database made on an earlier day (here: its sales of today taken away) gets one
// invoice of today for every prefix when the demo starts again, and only once.
void tst_DemoDatabase::madeOnAnEarlierDayGetsTheSalesOfToday()
{
    const QString path = dir_.filePath(QStringLiteral("ayer/datos/001/orbelon.fdb"));
    QCOMPARE(runScript(path), 0);
    TSQLConnection connection;
    connection.Params = ConnectionDefaults::Params();
    connection.Params.SetValue(QStringLiteral("Database"), path);
    const auto invoices = [&](const QString& condition) {
        TSQLQuery query;
        query.SQLConnection = &connection;
        query.SQL = QStringLiteral("select count(*) from FACTURA_CONTADO where ") + condition;
        query.Open();
        const int count = query.Row().value(0).toInt();
        query.Close();
        return count;
    };
    const QString ofToday = QStringLiteral("FACO_FECHA = current_date");
    QCOMPARE(invoices(ofToday), 3);
    QCOMPARE(connection.ExecuteUpdate(QStringLiteral("delete from FACTURA_CONTADO where ") + ofToday, {}, {}), 3);
    const int before = invoices(QStringLiteral("1 = 1"));
    connection.SetConnected(false);

    QCOMPARE(runScript(path), 0);
    QCOMPARE(runScript(path), 0);
    QCOMPARE(invoices(QStringLiteral("1 = 1")), before + 3);
    for (const char* prefix : {"FV", "PV", "CA"})
        QCOMPARE(invoices(ofToday + QStringLiteral(" and FACO_PREFIJO = '%1'").arg(QLatin1String(prefix))), 1);
    connection.SetConnected(false);
}

QTEST_GUILESS_MAIN(tst_DemoDatabase)
#include "tst_DemoDatabase.moc"
