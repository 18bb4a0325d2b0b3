// Benchmark of the closing-adjustment table as the window works it, side by side with a
// bare loop over Firebird's own interface that keeps every row as the client library
// hands it over: one message buffer per row, packed in blocks (the physical limit of the
// client). Run on a database made for the run on the server named by
// QUELMIRA_TEST_FB_HOST with the login QUELMIRA_TEST_FB_USER / QUELMIRA_TEST_FB_PASSWORD
// (see scripts/firebird-server.sh), with AJUSTE_CIERRE holding 100,000 and 1,000,000 rows
// (or the counts given on the command line), three VAT rates and one start date each with
// no row, 100 rows and 1,000 rows; a table of at least 101,100 rows also has a start date
// with 100,000 rows.
//
// Steps, the layer's side first (the real window Tfquelmira on the offscreen platform,
// keys typed into it), then the bare side:
//   open     CAjuste with the date filter on: a first packet of 1000 rows, then the rest
//            in one request | every row fetched and held, the start date's rows listed;
//   rebuild  F5 with the panel hidden, for each of the start dates: the table read,
//            the date's rows deleted, one row built per VAT rate, the grid shown | the
//            same read, the date's rows marked deleted, the rates read, the rows built;
//   store    after a rebuild, a factor typed into the grid's current row and the row left
//            with the arrow keys, 200 times (figures per store) | the same keys typed into
//            a plain table view over the built rows, whose model writes the row buffer;
//   save     after the rebuild of the date with 1,000 rows, F5 again: 1,000 deletions and
//            3 insertions in one transaction, then the table closed | the same statements
//            (each deletion finds its row by all its old values and must change one row),
//            one commit, the rows released.
//
// Each step runs in a child process of its own for each side and each of BENCH_ROUNDS
// rounds (5 unless set), the two sides taking turns in which goes first. A child first
// starts its application, shows its window and connects; then it measures the step alone:
// elapsed time, its own processor time (the server's work is the same on both sides) and
// its peak resident memory above what it held when the step began (the high-water mark
// being reset through /proc/self/clear_refs; for store and save, counted from before the
// rebuild that precedes them, so that the rows held count). Each side in a process of its
// own keeps what one side leaves in the allocator from counting for the other. Shown: the
// least elapsed and the least processor time over the rounds, the largest peak, and the
// layer / bare ratios, marked "!" past the targets (time 1.2, memory 1.0).
//
// Usage: bench_dataset [rows...]

#include "platform/data/EDatabaseError.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TFMTBCDField.h"
#include "platform/data/TSQLConnection.h"
#include "platform/data/firebird/FbClient.h"
#include "platform/system/ShortDate.h"
#include "platform/ui/TAdvPanel.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TDBGridEh.h"
#include "platform/ui/TDateTimePicker.h"
#include "platform/ui/TMessageDisplay.h"
#include "startup/Tfquelmira.h"

#include "PeakMemory.h"

#include <firebird/Interface.h>

#include <QAbstractTableModel>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <vector>

using namespace Firebird;

namespace {

const int kStores = 200;
const QDate kNoRows(2031, 1, 1);
const QDate kHundredRows(2031, 2, 1);
const QDate kThousandRows(2031, 3, 1);
const QDate kManyRows(2031, 4, 1);
const long kMany = 100000;  // rows of kManyRows, in a table large enough for them
const QDate kFillerStart(2000, 1, 1);
const int kFillerDays = 3650;
const char* const kSelectAll = "select * from AJUSTE_CIERRE";
const char* const kSelectRates = "SELECT DISTINCT TAIV_PORC FROM TARIFA_IVA";
// What the provider sends for a deleted and an inserted row of the table.
const char* const kDeleteRow = "delete from AJUSTE_CIERRE where \"AJCI_ID\" = ? and \"AJCI_FECINI\" = ? and "
                               "\"AJCI_FECFIN\" = ? and \"AJCI_PORC\" = ? and \"AJCI_FACTOR\" = ?";
const char* const kInsertRow = "insert into AJUSTE_CIERRE (\"AJCI_ID\", \"AJCI_FECINI\", \"AJCI_FECFIN\", "
                               "\"AJCI_PORC\", \"AJCI_FACTOR\") values (?, ?, ?, ?, ?) returning \"AJCI_ID\", "
                               "\"AJCI_FECINI\", \"AJCI_FECFIN\", \"AJCI_PORC\", \"AJCI_FACTOR\"";

QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

[[noreturn]] void fail(const QString& what)
{
    throw std::runtime_error(what.toStdString());
}

// --- Measuring ------------------------------------------------------------------------------

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

// The figures of one child: the step's elapsed and processor time, and the peak of the
// resident set above the start of the measure.
struct Figures {
    double seconds = 0;
    double cpu = 0;
    double peakMb = 0;
};

class Meter {
public:
    // From here on the peak memory counts.
    void StartMemory() { memory_.emplace(); }
    // Times one part; `count` parts of the same kind share the time (figures per part).
    void Time(const std::function<void()>& part, int count = 1)
    {
        const double cpu = cpuSeconds();
        QElapsedTimer timer;
        timer.start();
        part();
        figures_.seconds = timer.nsecsElapsed() / 1e9 / count;
        figures_.cpu = (cpuSeconds() - cpu) / count;
    }
    Figures Result()
    {
        figures_.peakMb = memory_ ? memory_->RiseKb() / 1024.0 : 0;
        return figures_;
    }

private:
    std::optional<PeakMemory> memory_;
    Figures figures_;
};

// --- The bare side ----------------------------------------------------------------------------

QByteArray readCommittedTpb(IUtil* util, ThrowStatusWrapper& status)
{
    IXpbBuilder* tpb = util->getXpbBuilder(&status, IXpbBuilder::TPB, nullptr, 0);
    for (int tag : {isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait})
        tpb->insertTag(&status, static_cast<unsigned char>(tag));
    const QByteArray bytes(reinterpret_cast<const char*>(tpb->getBuffer(&status)), int(tpb->getBufferLength(&status)));
    tpb->dispose();
    return bytes;
}

// One attachment through the client library's own interface, with the transactions the
// layer uses (read committed, waiting on locks).
class Bare {
public:
    Bare(const QString& database, bool create)
        : client_(FbClient::Load(QStringLiteral("libfbclient.so.2"), QStringLiteral("fb_get_master_interface"))),
          status_(client_.Master()->getStatus())
    {
        IXpbBuilder* dpb = client_.Util()->getXpbBuilder(&status_, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&status_, isc_dpb_user_name, env("QUELMIRA_TEST_FB_USER").toUtf8().constData());
        dpb->insertString(&status_, isc_dpb_password, env("QUELMIRA_TEST_FB_PASSWORD").toUtf8().constData());
        dpb->insertInt(&status_, isc_dpb_sql_dialect, 3);
        if (create)
            dpb->insertInt(&status_, isc_dpb_page_size, 8192);
        const QByteArray name = database.toUtf8();
        const unsigned length = dpb->getBufferLength(&status_);
        const unsigned char* buffer = dpb->getBuffer(&status_);
        attachment_ = create ? client_.Provider()->createDatabase(&status_, name.constData(), length, buffer)
                             : client_.Provider()->attachDatabase(&status_, name.constData(), length, buffer);
        dpb->dispose();
        tpb_ = readCommittedTpb(client_.Util(), status_);
    }
    ~Bare()
    {
        if (attachment_)
            attachment_->release();
        status_.dispose();
    }

    ThrowStatusWrapper* Status() { return &status_; }
    IAttachment* Attachment() const { return attachment_; }
    IUtil* Util() const { return client_.Util(); }
    ITransaction* Start()
    {
        return attachment_->startTransaction(&status_, unsigned(tpb_.size()),
                                             reinterpret_cast<const unsigned char*>(tpb_.constData()));
    }

    void Execute(const QString& sql)
    {
        ITransaction* transaction = Start();
        attachment_->execute(&status_, transaction, 0, sql.toUtf8().constData(), 3, nullptr, nullptr, nullptr, nullptr);
        transaction->commit(&status_);
    }
    // The first column of the first row of a query, as a whole number.
    qint64 Scalar(const QString& sql)
    {
        ITransaction* transaction = Start();
        IStatement* statement = attachment_->prepare(&status_, transaction, 0, sql.toUtf8().constData(), 3,
                                                     IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* metadata = statement->getOutputMetadata(&status_);
        std::vector<unsigned char> buffer(metadata->getMessageLength(&status_));
        IResultSet* cursor = statement->openCursor(&status_, transaction, nullptr, nullptr, metadata, 0);
        qint64 value = -1;
        if (cursor->fetchNext(&status_, buffer.data()) == IStatus::RESULT_OK)
            value = metadata->getType(&status_, 0) == SQL_LONG ? *reinterpret_cast<ISC_LONG*>(&buffer[metadata->getOffset(&status_, 0)])
                                                                : *reinterpret_cast<ISC_INT64*>(&buffer[metadata->getOffset(&status_, 0)]);
        cursor->close(&status_);
        metadata->release();
        statement->free(&status_);
        transaction->commit(&status_);
        return value;
    }
    void Drop()
    {
        attachment_->dropDatabase(&status_);
        attachment_ = nullptr;
    }

private:
    FbClient& client_;
    ThrowStatusWrapper status_;
    IAttachment* attachment_ = nullptr;
    QByteArray tpb_;
};

// Rows kept as the client writes them: one message buffer per row (its length rounded up
// to 8 bytes, as an array of structures would lay them out), in blocks of 1000 rows.
class RawRows {
public:
    static constexpr size_t BlockRows = 1000;

    void SetLength(unsigned length) { stride_ = (length + 7u) & ~size_t(7); }
    size_t Count() const { return count_; }
    // Room for one more row; Keep() makes it one of the rows.
    unsigned char* Slot()
    {
        if (count_ == blocks_.size() * BlockRows)
            blocks_.emplace_back(new unsigned char[stride_ * BlockRows]);
        return Row(count_);
    }
    void Keep() { ++count_; }
    unsigned char* Row(size_t i) const { return blocks_[i / BlockRows].get() + (i % BlockRows) * stride_; }

private:
    size_t stride_ = 8;
    size_t count_ = 0;
    std::vector<std::unique_ptr<unsigned char[]>> blocks_;
};

// The table as the bare side holds it: the rows read, the start date's rows, the pending
// deletions and the rows built.
struct BareTable {
    IMessageMetadata* metadata = nullptr;
    unsigned offset[5] = {};
    unsigned nullOffset[5] = {};
    RawRows rows;
    std::vector<size_t> shown;    // rows of the start date
    std::vector<size_t> deleted;  // rows to delete at the save
    RawRows built;                // rows to insert at the save

    ~BareTable()
    {
        if (metadata)
            metadata->release();
    }

    static ISC_DATE isc(const QDate& date) { return ISC_DATE(date.toJulianDay() - 2400001); }

    // Fetches every row (the cursor's prefetch brings them in packets) and lists those of
    // the start date.
    void Read(Bare& bare, const QDate& day)
    {
        ThrowStatusWrapper* status = bare.Status();
        ITransaction* transaction = bare.Start();
        IStatement* statement =
            bare.Attachment()->prepare(status, transaction, 0, kSelectAll, 3, IStatement::PREPARE_PREFETCH_METADATA);
        metadata = statement->getOutputMetadata(status);
        for (unsigned i = 0; i < 5; ++i) {
            offset[i] = metadata->getOffset(status, i);
            nullOffset[i] = metadata->getNullOffset(status, i);
        }
        rows.SetLength(metadata->getMessageLength(status));
        built.SetLength(metadata->getMessageLength(status));
        IResultSet* cursor = statement->openCursor(status, transaction, nullptr, nullptr, metadata, 0);
        while (cursor->fetchNext(status, rows.Slot()) == IStatus::RESULT_OK)
            rows.Keep();
        cursor->close(status);
        statement->free(status);
        transaction->commit(status);

        const ISC_DATE wanted = isc(day);
        for (size_t i = 0; i < rows.Count(); ++i) {
            const unsigned char* row = rows.Row(i);
            if (*reinterpret_cast<const short*>(row + nullOffset[1]) == 0
                && *reinterpret_cast<const ISC_DATE*>(row + offset[1]) == wanted)
                shown.push_back(i);
        }
    }

    qint64& Word(unsigned char* row, int column) const { return *reinterpret_cast<qint64*>(row + offset[column]); }

    // F5's work on the rows held: the start date's rows deleted, one row per VAT rate.
    void Rebuild(Bare& bare, const QDate& day, const QDate& end)
    {
        Read(bare, day);
        deleted.swap(shown);
        ThrowStatusWrapper* status = bare.Status();
        ITransaction* transaction = bare.Start();
        IStatement* statement =
            bare.Attachment()->prepare(status, transaction, 0, kSelectRates, 3, IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* rates = statement->getOutputMetadata(status);
        std::vector<unsigned char> rate(rates->getMessageLength(status));
        const unsigned rateOffset = rates->getOffset(status, 0);
        const unsigned rateNull = rates->getNullOffset(status, 0);
        const int scale = -rates->getScale(status, 0);
        IResultSet* cursor = statement->openCursor(status, transaction, nullptr, nullptr, rates, 0);
        while (cursor->fetchNext(status, rate.data()) == IStatus::RESULT_OK) {
            qint64 porc = 0;
            if (*reinterpret_cast<short*>(&rate[rateNull]) == 0) {
                const qint64 units = *reinterpret_cast<ISC_INT64*>(&rate[rateOffset]);
                qint64 div = 1;
                for (int i = 4; i < scale; ++i)
                    div *= 10;
                porc = units / div + (2 * std::llabs(units % div) >= div ? (units < 0 ? -1 : 1) : 0);
            }
            size_t found = built.Count();
            for (size_t i = 0; i < built.Count(); ++i)
                if (Word(built.Row(i), 3) == porc)
                    found = i;
            if (found < built.Count()) {
                Word(built.Row(found), 4) = 8000;
                continue;
            }
            unsigned char* row = built.Slot();
            for (unsigned c = 0; c < 5; ++c)
                *reinterpret_cast<short*>(row + nullOffset[c]) = 0;
            *reinterpret_cast<ISC_LONG*>(row + offset[0]) = 0;
            *reinterpret_cast<ISC_DATE*>(row + offset[1]) = isc(day);
            *reinterpret_cast<ISC_DATE*>(row + offset[2]) = isc(end);
            Word(row, 3) = porc;
            Word(row, 4) = 8000;
            built.Keep();
        }
        cursor->close(status);
        rates->release();
        statement->free(status);
        transaction->commit(status);
    }

    // One statement per change in one transaction: the deletions find their row by all
    // its old values and must change exactly one row.
    void Save(Bare& bare)
    {
        ThrowStatusWrapper* status = bare.Status();
        ITransaction* transaction = bare.Start();
        const auto run = [&](const char* sql, const RawRows& from, const std::vector<size_t>& which, bool counted) {
            IStatement* statement = bare.Attachment()->prepare(status, transaction, 0, sql, 3, 0);
            IMessageMetadata* input = statement->getInputMetadata(status);
            std::vector<unsigned char> buffer(input->getMessageLength(status));
            // An insert returns the row as the database made it, as the layer's does.
            IMessageMetadata* output = statement->getOutputMetadata(status);
            const bool returns = output->getCount(status) > 0;
            std::vector<unsigned char> returned(returns ? output->getMessageLength(status) : 0);
            unsigned to[5];
            unsigned toNull[5];
            for (unsigned c = 0; c < 5; ++c) {
                to[c] = input->getOffset(status, c);
                toNull[c] = input->getNullOffset(status, c);
            }
            for (size_t i : which) {
                const unsigned char* row = from.Row(i);
                for (unsigned c = 0; c < 5; ++c) {
                    std::memcpy(&buffer[to[c]], row + offset[c], c < 3 ? 4 : 8);
                    std::memcpy(&buffer[toNull[c]], row + nullOffset[c], sizeof(short));
                }
                statement->execute(status, transaction, input, buffer.data(), returns ? output : nullptr,
                                   returns ? returned.data() : nullptr);
                if (counted && statement->getAffectedRecords(status) != 1)
                    fail(QStringLiteral("Record not found or changed by another user"));
            }
            output->release();
            input->release();
            statement->free(status);
        };
        run(kDeleteRow, rows, deleted, true);
        std::vector<size_t> all(built.Count());
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = i;
        run(kInsertRow, built, all, false);
        transaction->commit(status);
    }
};

// A plain table view's model over the rows built: F.Desde, F.Hasta, Porc, Factor; the
// factor can be typed in.
class BareModel : public QAbstractTableModel {
public:
    explicit BareModel(BareTable& table) : table_(table) {}

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(table_.built.Count());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return QVariant();
        unsigned char* row = table_.built.Row(static_cast<size_t>(index.row()));
        const int column = index.column() + 1;
        if (column <= 2)
            return DateToStr(QDate::fromJulianDay(*reinterpret_cast<ISC_DATE*>(row + table_.offset[column]) + 2400001));
        return QString::number(table_.Word(row, column) / 10000.0);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return QAbstractTableModel::flags(index) | (index.column() == 3 ? Qt::ItemIsEditable : Qt::NoItemFlags);
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        bool ok = false;
        const double factor = value.toString().toDouble(&ok);
        if (role != Qt::EditRole || index.column() != 3 || !ok)
            return false;
        table_.Word(table_.built.Row(static_cast<size_t>(index.row())), 4) = std::llround(factor * 10000);
        emit dataChanged(index, index);
        return true;
    }

private:
    BareTable& table_;
};

// --- Steps ------------------------------------------------------------------------------------

enum class Side { Layer, Bare };

// The widget that gets what is typed: the one with the focus, else the active window.
QWidget* keyTarget()
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    if (!target)
        fail(QStringLiteral("no window has the focus"));
    return target;
}

void press(Qt::Key key)
{
    QTest::keyClick(keyTarget(), key);
}

// Types a factor into the current cell and leaves the row with an arrow key, kStores
// times; the second row from the bottom and the bottom row take turns.
void typeStores()
{
    for (int i = 0; i < kStores; ++i) {
        for (const char c : QByteArray(i % 2 ? "0.5" : "0.75"))
            QTest::keyClick(keyTarget(), c);
        press(i % 2 ? Qt::Key_Down : Qt::Key_Up);
        QCoreApplication::processEvents();
    }
}

void showActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        fail(QStringLiteral("the window did not become active"));
}

Figures runLayer(const QString& step, const QString& database, const QDate& day)
{
    QStringList messages;
    TMessageDisplay::SetRecorder([&](const TMessageDisplay::Request& r) { messages << r.text; });
    Tfquelmira w;
    w.Orbelon->Params.SetValue(QStringLiteral("Database"), database);
    w.Orbelon->Params.SetValue(QStringLiteral("User_Name"), env("QUELMIRA_TEST_FB_USER"));
    w.Orbelon->Params.SetValue(QStringLiteral("Password"), env("QUELMIRA_TEST_FB_PASSWORD"));
    w.Orbelon->SetConnected(true);
    w.EFecIni->SetDate(day);
    w.EFecFin->SetDate(day.addDays(30));
    showActive(w);
    QCoreApplication::processEvents();

    Meter meter;
    meter.StartMemory();
    if (step == QLatin1String("open")) {
        meter.Time([&] {
            w.CAjuste->SetFilter(QStringLiteral("AJCI_FECINI = ") + QuotedStr(DateToStr(day)));
            w.CAjuste->SetFiltered(true);
            w.CAjuste->Open();
        });
    } else if (step == QLatin1String("rebuild")) {
        meter.Time([&] { press(Qt::Key_F5); });
        if (w.AdvPanel1->isHidden() || w.CAjuste->RecordCount() != 3)
            fail(QStringLiteral("the rebuild did not show three rows"));
    } else if (step == QLatin1String("store")) {
        press(Qt::Key_F5);
        QTableView* grid = w.DBGridEh2;
        grid->setCurrentIndex(grid->model()->index(grid->model()->rowCount() - 1, 3));
        QCoreApplication::processEvents();
        meter.Time(typeStores, kStores);
        // The last two stores: 0.75 on the bottom row, 0.5 on the one above it.
        if (w.CAjuste->State() != dsBrowse || w.CAjuste->ShownValue(3, w.CAjusteAJCI_FACTOR) != QVariant(qint64(7500))
            || w.CAjuste->ShownValue(2, w.CAjusteAJCI_FACTOR) != QVariant(qint64(5000)))
            fail(QStringLiteral("the typed factors were not stored"));
    } else if (step == QLatin1String("save")) {
        press(Qt::Key_F5);
        meter.Time([&] { press(Qt::Key_F5); });
        if (!w.AdvPanel1->isHidden() || w.CAjuste->Active())
            fail(QStringLiteral("the save did not close the table"));
    }
    const Figures figures = meter.Result();
    if (!messages.isEmpty())
        fail(QStringLiteral("the window said: ") + messages.join(QStringLiteral(" / ")));
    TMessageDisplay::SetRecorder({});
    return figures;
}

Figures runBare(const QString& step, const QString& database, const QDate& day)
{
    QWidget window;
    auto* view = new QTableView(&window);
    (new QVBoxLayout(&window))->addWidget(view);
    view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    window.resize(305, 169);
    Bare bare(database, false);
    showActive(window);
    QCoreApplication::processEvents();

    Meter meter;
    meter.StartMemory();
    auto table = std::make_unique<BareTable>();
    BareModel model(*table);
    // F5's work, then the rows built shown in the view, the last one current.
    const auto rebuild = [&](int column) {
        table->Rebuild(bare, day, day.addDays(30));
        view->setModel(&model);
        view->setFocus();
        view->setCurrentIndex(model.index(model.rowCount(QModelIndex()) - 1, column));
    };
    if (step == QLatin1String("open")) {
        meter.Time([&] { table->Read(bare, day); });
    } else if (step == QLatin1String("rebuild")) {
        meter.Time([&] { rebuild(0); });
    } else if (step == QLatin1String("store")) {
        rebuild(3);
        QCoreApplication::processEvents();
        meter.Time(typeStores, kStores);
        if (table->Word(table->built.Row(2), 4) != 7500 || table->Word(table->built.Row(1), 4) != 5000)
            fail(QStringLiteral("the typed factors were not stored"));
    } else if (step == QLatin1String("save")) {
        rebuild(0);
        QCoreApplication::processEvents();
        meter.Time([&] {
            table->Save(bare);
            view->setModel(nullptr);
            table.reset();
        });
    }
    return meter.Result();
}

// The child: one step of one side, its figures on standard output.
int runChild(int argc, char** argv)
{
    if (argc != 6)
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const Side side = qstrcmp(argv[2], "layer") == 0 ? Side::Layer : Side::Bare;
    const QString step = QString::fromLocal8Bit(argv[3]);
    const QString database = QString::fromLocal8Bit(argv[4]);
    const QDate day = QDate::fromString(QString::fromLatin1(argv[5]), Qt::ISODate);
    std::unique_ptr<QApplication> app;
    if (side == Side::Layer) {
        app = std::make_unique<TApplication>(argc, argv);
        TApplication::SetTitle(QStringLiteral("Ravelda Prefijo"));
    } else {
        app = std::make_unique<QApplication>(argc, argv);
    }
    const Figures f = side == Side::Layer ? runLayer(step, database, day) : runBare(step, database, day);
    std::printf("%.6f %.6f %.3f\n", f.seconds, f.cpu, f.peakMb);
    return 0;
}

// --- The parent -------------------------------------------------------------------------------

// Rows `first` to `last` of AJUSTE_CIERRE (their AJCI_ID), all of one start date.
void insertDayRows(Bare& bare, long first, long last, const QDate& day)
{
    bare.Execute(QStringLiteral("execute block as declare i integer = %1; begin while (i <= %2) do begin "
                                "insert into AJUSTE_CIERRE values (:i, date '%3', date '2031-12-31', "
                                "mod(:i, 20) + 0.5, 0.9); i = i + 1; end end")
                     .arg(first)
                     .arg(last)
                     .arg(day.toString(Qt::ISODate)));
}

// Whether a table of `rows` rows has room for kMany rows on kManyRows besides the others.
bool holdsMany(long rows)
{
    return rows >= kMany + 1100;
}

// AJUSTE_CIERRE with `rows` rows: 100 on kHundredRows, 1,000 on kThousandRows (the last
// ones), kMany on kManyRows when they fit, none on kNoRows, the others spread over ten
// years; and the VAT rates 0, 5 and 19.
void makeDatabase(Bare& bare, long rows)
{
    bare.Execute(QStringLiteral("create table AJUSTE_CIERRE (AJCI_ID INTEGER NOT NULL, AJCI_FECINI DATE, "
                                "AJCI_FECFIN DATE, AJCI_PORC NUMERIC(15,4), AJCI_FACTOR NUMERIC(15,4), "
                                "PRIMARY KEY (AJCI_ID))"));
    bare.Execute(QStringLiteral("create sequence GEN_AJUSTE_CIERRE"));
    bare.Execute(QStringLiteral("create trigger AJUSTE_CIERRE_BI for AJUSTE_CIERRE active before insert as begin "
                                "if (new.AJCI_ID is null or new.AJCI_ID = 0) then "
                                "new.AJCI_ID = next value for GEN_AJUSTE_CIERRE; end"));
    bare.Execute(QStringLiteral("create table TARIFA_IVA (TAIV_CODIGO VARCHAR(10) NOT NULL PRIMARY KEY, "
                                "TAIV_PORC NUMERIC(15,6))"));
    bare.Execute(QStringLiteral("insert into TARIFA_IVA values ('EXC', 0)"));
    bare.Execute(QStringLiteral("insert into TARIFA_IVA values ('EXE', 0)"));
    bare.Execute(QStringLiteral("insert into TARIFA_IVA values ('RED', 5)"));
    bare.Execute(QStringLiteral("insert into TARIFA_IVA values ('GEN', 19)"));
    const long many = holdsMany(rows) ? kMany : 0;
    const long fillers = rows - 1100 - many;
    bare.Execute(QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin "
                                "insert into AJUSTE_CIERRE values (:i, dateadd(mod(:i, %2) day to date '%3'), "
                                "date '2031-12-31', mod(:i, 20) + 0.1234, 0.8); i = i + 1; end end")
                     .arg(fillers)
                     .arg(kFillerDays)
                     .arg(kFillerStart.toString(Qt::ISODate)));
    insertDayRows(bare, fillers + 1, fillers + many, kManyRows);
    insertDayRows(bare, fillers + many + 1, fillers + many + 100, kHundredRows);
    insertDayRows(bare, rows - 999, rows, kThousandRows);
    bare.Execute(QStringLiteral("alter sequence GEN_AJUSTE_CIERRE restart with %1").arg(rows + 1));
}

// After a save: the 1,000 rows of their date as they were.
void restoreThousand(Bare& bare, long rows)
{
    if (bare.Scalar(QStringLiteral("select count(*) from AJUSTE_CIERRE where AJCI_FECINI = date '%1'")
                        .arg(kThousandRows.toString(Qt::ISODate)))
        != 3)
        fail(QStringLiteral("the save did not leave three rows of its date"));
    bare.Execute(QStringLiteral("delete from AJUSTE_CIERRE where AJCI_FECINI = date '%1'")
                     .arg(kThousandRows.toString(Qt::ISODate)));
    insertDayRows(bare, rows - 999, rows, kThousandRows);
    // The deleted versions are collected now rather than by the next reader.
    if (bare.Scalar(QStringLiteral("select count(*) from AJUSTE_CIERRE")) != rows)
        fail(QStringLiteral("the table did not come back whole"));
}

Figures runChildProcess(Side side, const QString& step, const QString& database, const QDate& day)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setReadChannel(QProcess::StandardOutput);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--run"), side == Side::Layer ? QStringLiteral("layer") : QStringLiteral("bare"), step,
                 database, day.toString(Qt::ISODate)});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        fail(QStringLiteral("%1 side, %2: %3").arg(side == Side::Layer ? "layer" : "bare", step,
                                                   QString::fromLocal8Bit(child.readAllStandardError()).trimmed()));
    const QList<QByteArray> values = child.readAllStandardOutput().trimmed().split(' ');
    if (values.size() != 3)
        fail(QStringLiteral("%1: unexpected output").arg(step));
    return {values[0].toDouble(), values[1].toDouble(), values[2].toDouble()};
}

struct Row {
    QString label;
    QString step;
    QDate day;
    Figures layer{1e30, 1e30, 0};
    Figures bare{1e30, 1e30, 0};
};

void keep(Figures& best, const Figures& run)
{
    best.seconds = std::min(best.seconds, run.seconds);
    best.cpu = std::min(best.cpu, run.cpu);
    best.peakMb = std::max(best.peakMb, run.peakMb);
}

QString ratio(double layer, double bare, double target, bool& within)
{
    if (bare <= 0)
        return QStringLiteral("    -");
    const double r = layer / bare;
    const bool over = r > target;
    within = within && !over;
    return QStringLiteral("%1%2").arg(r, 5, 'f', 2).arg(over ? QLatin1Char('!') : QLatin1Char(' '));
}

bool measureSize(const QString& directory, long rows, int rounds)
{
    const QString database = env("QUELMIRA_TEST_FB_HOST") + QLatin1Char(':')
                             + QDir(directory).filePath(QStringLiteral("bench-%1.fdb").arg(rows));
    Bare bare(database, true);
    makeDatabase(bare, rows);
    BareTable warm;
    warm.Read(bare, kNoRows);  // the server's cache holds the table from here on

    std::vector<Row> table = {
        {QStringLiteral("open: 1000 rows, then the rest"), QStringLiteral("open"), kThousandRows},
        {QStringLiteral("rebuild, no row of the start date"), QStringLiteral("rebuild"), kNoRows},
        {QStringLiteral("rebuild, 100 rows of the start date"), QStringLiteral("rebuild"), kHundredRows},
        {QStringLiteral("rebuild, 1,000 rows of the start date"), QStringLiteral("rebuild"), kThousandRows},
        {QStringLiteral("store typed in the grid (each)"), QStringLiteral("store"), kThousandRows},
        {QStringLiteral("save: 1,000 deleted, 3 inserted"), QStringLiteral("save"), kThousandRows},
    };
    if (holdsMany(rows))
        table.insert(table.begin() + 4,
                     {QStringLiteral("rebuild, 100,000 rows of the start date"), QStringLiteral("rebuild"), kManyRows});
    for (int round = 0; round < rounds; ++round) {
        for (Row& row : table) {
            // The two sides take turns in which goes first.
            for (const Side side : round % 2 ? std::vector<Side>{Side::Bare, Side::Layer}
                                             : std::vector<Side>{Side::Layer, Side::Bare}) {
                keep(side == Side::Layer ? row.layer : row.bare, runChildProcess(side, row.step, database, row.day));
                if (row.step == QLatin1String("save"))
                    restoreThousand(bare, rows);
            }
        }
    }
    bare.Drop();

    bool within = true;
    std::printf("\nAJUSTE_CIERRE with %s rows (times: the least of %d rounds; peak memory: the largest)\n",
                QLocale(QLocale::English).toString(qlonglong(rows)).toUtf8().constData(), rounds);
    std::printf("%-38s %26s %26s %26s\n", "", "elapsed s", "processor s", "peak memory MB");
    std::printf("%-38s %8s %8s %8s %8s %8s %8s %8s %8s %8s\n", "step", "layer", "bare", "ratio", "layer", "bare",
                "ratio", "layer", "bare", "ratio");
    for (const Row& row : table) {
        std::printf("%-38s %8.4f %8.4f %8s %8.4f %8.4f %8s %8.1f %8.1f %8s\n", row.label.toUtf8().constData(),
                    row.layer.seconds, row.bare.seconds,
                    ratio(row.layer.seconds, row.bare.seconds, 1.2, within).toUtf8().constData(), row.layer.cpu,
                    row.bare.cpu, ratio(row.layer.cpu, row.bare.cpu, 1.2, within).toUtf8().constData(),
                    row.layer.peakMb, row.bare.peakMb,
                    ratio(row.layer.peakMb, row.bare.peakMb, 1.0, within).toUtf8().constData());
    }
    std::printf("rebuild with 1,000 rows of the start date / with none: layer %.2f, bare %.2f\n",
                table[3].layer.seconds / table[1].layer.seconds, table[3].bare.seconds / table[1].bare.seconds);
    std::fflush(stdout);
    return within;
}

// Says on standard error what the exception in flight is about.
void reportFailure()
{
    try {
        throw;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (const FbException& e) {
        char text[1024];
        FbClient::Load(QStringLiteral("libfbclient.so.2"), QStringLiteral("fb_get_master_interface"))
            .Util()
            ->formatStatus(text, sizeof text, e.getStatus());
        std::fprintf(stderr, "%s\n", text);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--run") == 0) {
        try {
            return runChild(argc, argv);
        } catch (...) {
            reportFailure();
            return 1;
        }
    }

    QCoreApplication app(argc, argv);
    QList<long> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toLong();
    if (sizes.isEmpty())
        sizes = {100000, 1000000};
    for (long rows : sizes)
        if (rows < 1100) {
            std::fprintf(stderr, "Each size must be at least 1100 rows\n");
            return 2;
        }
    if (env("QUELMIRA_TEST_FB_HOST").isEmpty() || env("QUELMIRA_TEST_FB_USER").isEmpty()) {
        std::fprintf(stderr, "Set QUELMIRA_TEST_FB_HOST, _USER and _PASSWORD: eval \"$(bash scripts/firebird-server.sh)\"\n");
        return 2;
    }
    const int rounds = qEnvironmentVariableIsSet("BENCH_ROUNDS") ? std::max(1, qEnvironmentVariableIntValue("BENCH_ROUNDS")) : 5;

    // The server writes the databases; the window of the layer's side finds its (empty)
    // installation through a registry file of its own.
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));
    QDir(dir.path()).mkpath(QStringLiteral("etc"));
    QDir(dir.path()).mkpath(QStringLiteral("instalacion"));
    QFile registry(QDir(dir.path()).filePath(QStringLiteral("etc/HKEY_LOCAL_MACHINE.reg")));
    if (!registry.open(QIODevice::WriteOnly))
        return 1;
    registry.write(QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Talvik\\OrbelonERP2023]\r\n\"Directorio\"=\"%1\"\r\n\r\n")
                       .arg(QDir(dir.path()).filePath(QStringLiteral("instalacion")))
                       .toUtf8());
    registry.close();
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(QDir(dir.path()).filePath(QStringLiteral("etc"))));

    bool within = true;
    try {
        for (long rows : sizes)
            within = measureSize(dir.path(), rows, rounds) && within;
    } catch (...) {
        reportFailure();
        return 1;
    }
    std::printf("\n%s\n", within ? "Every ratio within target (time 1.2, memory 1.0)."
                                 : "Ratios marked ! are past their target (time 1.2, memory 1.0).");
    return 0;
}
