/*
 * Connects the in-memory dataset to the provider it names. Opening asks for the first packet,
 * running past the held rows asks for the next, closing resets the provider, and ApplyUpdates
 * sends the pending changes and settles the ones written. Each request passes through
 * throughProvider. complete_ records whether the last packet came short, and that stops further
 * requests until the next open.
 */
#include "platform/data/TCustomClientDataSet.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/EOleException.h"
#include "platform/data/TDataSetProvider.h"
#include "platform/system/EAbort.h"


namespace {

// Runs a request to the provider; what it raises reaches the caller as EOleException.
template <typename Request>
auto throughProvider(Request request) -> decltype(request())
{
    // EAbort is caught first so that it leaves unchanged; any other Exception is replaced by an
    // EOleException carrying its message.
    try {
        return request();
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& error) {
        throw EOleException(error.Message);
    }
}

} // namespace

TCustomClientDataSet::TCustomClientDataSet(TComponent* owner) : TDataSet(owner) {}

TCustomClientDataSet::~TCustomClientDataSet()
{
    try {
        Close();
    } catch (...) {
        // A provider that cannot reset its dataset has nothing left to reset it for.
    }
}

TDataSetProvider* TCustomClientDataSet::provider() const
{
    // The provider is looked up by name among the owner's components on every call, so renaming or
    // replacing it takes effect at the next request.
    if (!Owner() || ProviderName.isEmpty())
        return nullptr;
    return dynamic_cast<TDataSetProvider*>(Owner()->FindComponent(ProviderName));
}

TDataSetProvider* TCustomClientDataSet::requireProvider() const
{
    TDataSetProvider* found = provider();
    if (!found)
        throw EDatabaseError(QStringLiteral("Missing data provider or data packet"));
    return found;
}

void TCustomClientDataSet::takePacket(TDataPacket& packet, int asked)
{
    // Example: asking for 50 rows and getting 50 leaves more to fetch; getting 30, or asking for
    // -1, marks the result complete.
    complete_ = asked < 1 || packet.Rows.RowCount() < asked;
    AppendRows(std::move(packet.Rows));
}

TDataPacket TCustomClientDataSet::OpenData()
{
    TDataSetProvider* source = requireProvider();
    const int count = PacketRecords < 1 ? -1 : PacketRecords;
    TDataPacket packet = throughProvider([&] { return source->GetFirstPacket(count, CommandText); });
    complete_ = count < 1 || packet.Rows.RowCount() < count;
    return packet;
}

void TCustomClientDataSet::CloseData()
{
    // The result is marked complete first, so no fetch is tried even when the reset below throws.
    complete_ = true;
    if (TDataSetProvider* source = provider())
        throughProvider([&] { source->Reset(); });
}

bool TCustomClientDataSet::FetchNextPacket()
{
    if (complete_ || !FetchOnDemand)
        return false;
    TDataSetProvider* source = requireProvider();
    const int count = PacketRecords < 1 ? -1 : PacketRecords;
    TDataPacket packet = throughProvider([&] { return source->GetNextPacket(count); });
    // Counted before takePacket moves the rows into the dataset.
    const bool any = packet.Rows.RowCount() > 0;
    takePacket(packet, count);
    return any;
}

void TCustomClientDataSet::FetchAllRows()
{
    if (complete_)
        return;
    TDataSetProvider* source = requireProvider();
    TDataPacket packet = throughProvider([&] { return source->GetNextPacket(-1); });
    takePacket(packet, -1);
}

int TCustomClientDataSet::ApplyUpdates(int maxErrors)
{
    CheckBrowseMode();
    std::vector<size_t> records;
    TDeltaPacket delta = PendingChanges(records);
    if (delta.Rows.empty())
        return 0;
    TDataSetProvider* source = requireProvider();
    const int errors = throughProvider([&] { return source->ApplyUpdates(delta, maxErrors); });
    // A rolled-back save settles nothing. records[k] and delta.Rows[k] name the same change, so
    // written and stored line up with records.
    if (delta.Committed) {
        std::vector<bool> written(delta.Rows.size());
        std::vector<QVector<QVariant>> stored(delta.Rows.size());
        for (size_t k = 0; k < delta.Rows.size(); ++k) {
            written[k] = delta.Rows[k].Written;
            stored[k] = std::move(delta.Rows[k].StoredValues);
        }
        SettleChanges(records, written, stored);
    }
    return errors;
}
