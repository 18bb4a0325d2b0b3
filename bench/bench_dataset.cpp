// Benchmark of the data-access layer against bare loops over Firebird's own interface, on
// a database made for the run on the server named by QUELMIRA_TEST_FB_HOST with the
// login QUELMIRA_TEST_FB_USER / QUELMIRA_TEST_FB_PASSWORD (see scripts/firebird-server.sh):
//
//   - opening a TClientDataSet over AJUSTE_CIERRE (all rows at once) with 100,000 and with
//     1,000,000 rows, against fetching the same rows with IStatement/IResultSet;
//   - saving 10,000 inserted rows with ApplyUpdates, against a prepared insert executed
//     10,000 times in one transaction.
//
// Each side runs three times (BENCH_ROUNDS) and the fastest run counts; its processor time
// in this process is shown beside it (the server's work is the same for both sides). Peak
// memory is the largest rise of the resident set over a run (VmHWM over VmRSS before it,
// the high-water mark being reset through /proc/self/clear_refs).
// Usage: bench_dataset [rows...] (default 100000 1000000).

#include "platform/ConnectionDefaults.h"
#include "platform/EDatabaseError.h"
#include "platform/TClientDataSet.h"
#include "platform/TDataSetProvider.h"
#include "platform/TField.h"
#include "platform/TField.h"
#include "platform/TSQLConnection.h"
#include "platform/TSQLTable.h"
#include "platform/firebird/FbClient.h"

#include "PeakMemory.h"

#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <sys/resource.h>

using namespace Firebird;

namespace {

const char* const tableDdl = "(AJCI_ID INTEGER NOT NULL, AJCI_FECINI DATE, AJCI_FECFIN DATE, AJCI_PORC NUMERIC(15,4), "
                             "AJCI_FACTOR NUMERIC(15,4), PRIMARY KEY (AJCI_ID))";
const int savedRows = 10000;

QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

struct Measure {
    double seconds = 1e30;  // elapsed, fastest run
    double cpu = 0;         // this process's processor time in that run
    long peakKb = 0;        // largest rise of the resident set
};

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

// Runs `work` `rounds` times; `work` calls `timed` around the part that counts.
Measure measure(const std::function<void(int round, const std::function<void(const std::function<void()>&)>& timed)>& work)
{
    static const int rounds = qEnvironmentVariableIsSet("BENCH_ROUNDS") ? qEnvironmentVariableIntValue("BENCH_ROUNDS") : 3;
    Measure best;
    for (int round = 0; round < rounds; ++round) {
        const PeakMemory memory;
        work(round, [&](const std::function<void()>& part) {
            const double cpu = cpuSeconds();
            QElapsedTimer timer;
            timer.start();
            part();
            const double seconds = timer.nsecsElapsed() / 1e9;
            if (seconds < best.seconds) {
                best.seconds = seconds;
                best.cpu = cpuSeconds() - cpu;
            }
        });
        best.peakKb = std::max(best.peakKb, memory.RiseKb());
    }
    return best;
}

void report(const QString& what, const Measure& layer, const Measure& bare)
{
    std::printf("%-46s layer %7.3f s (cpu %6.3f)  bare %7.3f s (cpu %6.3f)  ratio %5.2f  "
                "peak memory: layer %7.1f MB, bare %5.1f MB\n",
                what.toUtf8().constData(), layer.seconds, layer.cpu, bare.seconds, bare.cpu,
                layer.seconds / bare.seconds, layer.peakKb / 1024.0, bare.peakKb / 1024.0);
    std::fflush(stdout);
}

// --- Bare Firebird --------------------------------------------------------------------------

// One attachment through the client library's own interface.
class Bare {
public:
    Bare(FbClient& client, const QString& database, bool create) : client_(client), status_(client.Master()->getStatus())
    {
        IXpbBuilder* dpb = client.Util()->getXpbBuilder(&status_, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&status_, isc_dpb_user_name, env("QUELMIRA_TEST_FB_USER").toUtf8().constData());
        dpb->insertString(&status_, isc_dpb_password, env("QUELMIRA_TEST_FB_PASSWORD").toUtf8().constData());
        dpb->insertInt(&status_, isc_dpb_sql_dialect, 3);
        if (create)
            dpb->insertInt(&status_, isc_dpb_page_size, 8192);
        const QByteArray name = database.toUtf8();
        attachment_ = create ? client.Provider()->createDatabase(&status_, name.constData(), dpb->getBufferLength(&status_),
                                                                 dpb->getBuffer(&status_))
                             : client.Provider()->attachDatabase(&status_, name.constData(), dpb->getBufferLength(&status_),
                                                                 dpb->getBuffer(&status_));
        dpb->dispose();
    }
    ~Bare()
    {
        if (attachment_)
            attachment_->release();
        status_.dispose();
    }

    void Execute(const char* sql)
    {
        ITransaction* transaction = attachment_->startTransaction(&status_, 0, nullptr);
        attachment_->execute(&status_, transaction, 0, sql, 3, nullptr, nullptr, nullptr, nullptr);
        transaction->commit(&status_);
    }

    void Drop()
    {
        attachment_->dropDatabase(&status_);
        attachment_ = nullptr;
    }

    // Fetches every row of the table; returns how many came.
    long FetchAll(const char* table)
    {
        ITransaction* transaction = attachment_->startTransaction(&status_, 0, nullptr);
        const std::string sql = std::string("select * from ") + table;
        IStatement* statement = attachment_->prepare(&status_, transaction, 0, sql.c_str(), 3, IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* metadata = statement->getOutputMetadata(&status_);
        std::vector<unsigned char> buffer(metadata->getMessageLength(&status_));
        IResultSet* cursor = statement->openCursor(&status_, transaction, nullptr, nullptr, metadata, 0);
        long rows = 0;
        while (cursor->fetchNext(&status_, buffer.data()) == IStatus::RESULT_OK)
            ++rows;
        cursor->close(&status_);
        metadata->release();
        statement->free(&status_);
        transaction->commit(&status_);
        return rows;
    }

    // Inserts rows first..first+count-1 with a prepared statement in one transaction.
    void InsertRows(const char* table, int first, int count)
    {
        ITransaction* transaction = attachment_->startTransaction(&status_, 0, nullptr);
        const std::string sql = std::string("insert into ") + table +
                                " (AJCI_ID, AJCI_FECINI, AJCI_FECFIN, AJCI_PORC, AJCI_FACTOR) values (?, ?, ?, ?, ?)";
        IStatement* statement = attachment_->prepare(&status_, transaction, 0, sql.c_str(), 3, 0);
        IMessageMetadata* metadata = statement->getInputMetadata(&status_);
        std::vector<unsigned char> buffer(metadata->getMessageLength(&status_));
        unsigned offset[5];
        for (unsigned i = 0; i < 5; ++i) {
            offset[i] = metadata->getOffset(&status_, i);
            *reinterpret_cast<short*>(&buffer[metadata->getNullOffset(&status_, i)]) = 0;
        }
        const ISC_DATE start = client_.Util()->encodeDate(2023, 3, 1);
        const ISC_DATE end = client_.Util()->encodeDate(2023, 3, 31);
        for (int id = first; id < first + count; ++id) {
            *reinterpret_cast<ISC_LONG*>(&buffer[offset[0]]) = id;
            *reinterpret_cast<ISC_DATE*>(&buffer[offset[1]]) = start;
            *reinterpret_cast<ISC_DATE*>(&buffer[offset[2]]) = end;
            *reinterpret_cast<ISC_INT64*>(&buffer[offset[3]]) = 190000;
            *reinterpret_cast<ISC_INT64*>(&buffer[offset[4]]) = 8000;
            statement->execute(&status_, transaction, metadata, buffer.data(), nullptr, nullptr);
        }
        metadata->release();
        statement->free(&status_);
        transaction->commit(&status_);
    }

private:
    FbClient& client_;
    ThrowStatusWrapper status_;
    IAttachment* attachment_ = nullptr;
};

// --- The layer ------------------------------------------------------------------------------

// A connection with a table, a provider and a client dataset over it.
struct Chain {
    TComponent form;
    TSQLConnection* connection = new TSQLConnection(&form);
    TSQLTable* table = new TSQLTable(&form);
    TDataSetProvider* provider = new TDataSetProvider(&form);
    TClientDataSet* client = new TClientDataSet(&form);

    Chain(const QString& database, const QString& tableName)
    {
        connection->Params = ConnectionDefaults::Params();
        connection->Params.SetValue(QStringLiteral("Database"), database);
        connection->Params.SetValue(QStringLiteral("User_Name"), env("QUELMIRA_TEST_FB_USER"));
        connection->Params.SetValue(QStringLiteral("Password"), env("QUELMIRA_TEST_FB_PASSWORD"));
        connection->SetConnected(true);
        table->SQLConnection = connection;
        table->TableName = tableName;
        provider->Name = QStringLiteral("Provider");
        provider->DataSet = table;
        client->ProviderName = QStringLiteral("Provider");
    }
    ~Chain()
    {
        delete client;
        delete provider;
        delete table;
        delete connection;
    }
};

void fill(Bare& bare, long from, long to)
{
    bare.Execute(QStringLiteral("execute block as declare i integer = %1; begin "
                                "while (i < %2) do begin "
                                "insert into AJUSTE_CIERRE values (:i, dateadd(mod(:i, 400) day to date '2022-01-01'), "
                                "date '2023-12-31', mod(:i, 20) + 0.1234, 0.8); i = i + 1; end end")
                     .arg(from)
                     .arg(to)
                     .toUtf8()
                     .constData());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<long> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toLong();
    if (sizes.isEmpty())
        sizes = {100000, 1000000};
    if (env("QUELMIRA_TEST_FB_HOST").isEmpty() || env("QUELMIRA_TEST_FB_USER").isEmpty()) {
        std::fprintf(stderr, "Set QUELMIRA_TEST_FB_HOST, _USER and _PASSWORD: eval \"$(bash scripts/firebird-server.sh)\"\n");
        return 2;
    }

    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));  // the server writes the file
    const QString database = env("QUELMIRA_TEST_FB_HOST") + QLatin1Char(':') + QDir(dir.path()).filePath(QStringLiteral("bench.fdb"));

    try {
        FbClient& client = FbClient::Load(QStringLiteral("libfbclient.so.2"), QStringLiteral("fb_get_master_interface"));
        Bare bare(client, database, true);
        for (const char* table : {"AJUSTE_CIERRE", "ALTAS_CAPA", "ALTAS_DIRECTO"})
            bare.Execute((std::string("create table ") + table + " " + tableDdl).c_str());

        {
            // Saving inserted rows: built in memory first, the save alone is timed.
            Chain chain(database, QStringLiteral("ALTAS_CAPA"));
            chain.client->Open();
            const Measure layer = measure([&](int round, const auto& timed) {
                for (int i = 0; i < savedRows; ++i) {
                    chain.client->Append();
                    chain.client->Fields(0)->SetAsInteger(round * savedRows + i + 1);
                    chain.client->Fields(1)->SetAsDateTime(QDateTime(QDate(2023, 3, 1), QTime()));
                    chain.client->Fields(2)->SetAsDateTime(QDateTime(QDate(2023, 3, 31), QTime()));
                    chain.client->Fields(3)->SetAsCurrency(19.0);
                    chain.client->Fields(4)->SetAsCurrency(0.8);
                    chain.client->Post();
                }
                timed([&] {
                    if (chain.client->ApplyUpdates(0) != 0)
                        throw EDatabaseError(QStringLiteral("rows failed"));
                });
            });
            const Measure bareSave = measure([&](int round, const auto& timed) {
                timed([&] { bare.InsertRows("ALTAS_DIRECTO", round * savedRows + 1, savedRows); });
            });
            report(QStringLiteral("save 10,000 inserted rows"), layer, bareSave);
        }

        long filled = 0;
        for (long rows : sizes) {
            fill(bare, filled, rows);
            filled = rows;
            bare.FetchAll("AJUSTE_CIERRE");  // warms the server's cache and collects nothing stale
            Chain chain(database, QStringLiteral("AJUSTE_CIERRE"));
            long fetched = 0;
            const Measure bareOpen = measure([&](int, const auto& timed) {
                timed([&] { fetched = bare.FetchAll("AJUSTE_CIERRE"); });
            });
            int held = 0;
            const Measure layer = measure([&](int, const auto& timed) {
                timed([&] { chain.client->Open(); });
                held = chain.client->RecordCount();
                chain.client->Close();
            });
            if (fetched != rows || held != rows)
                throw EDatabaseError(QStringLiteral("expected %1 rows, fetched %2, held %3").arg(rows).arg(fetched).arg(held));
            report(QStringLiteral("open AJUSTE_CIERRE, %L1 rows").arg(rows), layer, bareOpen);
        }
        bare.Drop();
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    } catch (const FbException& e) {
        char text[1024];
        FbClient::Load(QStringLiteral("libfbclient.so.2"), QStringLiteral("fb_get_master_interface"))
            .Util()
            ->formatStatus(text, sizeof text, e.getStatus());
        std::fprintf(stderr, "%s\n", text);
        return 1;
    }
    return 0;
}
