/*
 * Client dataset that gets its rows from the provider named by ProviderName among its owner's
 * components. Opening takes a first packet of PacketRecords rows; later packets come on demand
 * until a short one shows that no rows are left, which complete_ records. ApplyUpdates sends the
 * pending changes as a delta in the order they were made, then settles or removes the rows the
 * provider wrote. Every provider call goes through throughProvider.
 */
#include "platform/TCustomClientDataSet.h"

#include "platform/EAbort.h"
#include "platform/EDatabaseError.h"
#include "platform/EOleException.h"
#include "platform/TDataSetProvider.h"

#include <algorithm>

namespace {

// Runs a request to the provider; what it raises reaches the caller as EOleException.
template <typename Request>
auto throughProvider(Request request) -> decltype(request())
{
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
    // Close can reach the provider through CloseData, and a destructor must not let an exception
    // escape, so anything thrown is swallowed.
    try {
        Close();
    } catch (...) {
        // A provider that cannot reset its dataset has nothing left to reset it for.
    }
}

TDataSetProvider* TCustomClientDataSet::provider() const
{
    // There is no provider without an owner or a name. A component of that name that is not a
    // TDataSetProvider also gives null.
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
    // Rows are complete when all were asked for (asked below 1) or fewer than asked came back.
    // Asking 1000 and getting 400 ends fetching; getting exactly 1000 needs one more request to
    // find out.
    complete_ = asked < 1 || static_cast<int>(packet.Rows.size()) < asked;
    AppendRows(std::move(packet.Rows));
}

TDataPacket TCustomClientDataSet::OpenData()
{
    TDataSetProvider* source = requireProvider();
    // A PacketRecords of 0 or less asks for every row at once, passed as -1.
    const int count = PacketRecords < 1 ? -1 : PacketRecords;
    TDataPacket packet = throughProvider([&] { return source->GetFirstPacket(count, CommandText); });
    complete_ = count < 1 || static_cast<int>(packet.Rows.size()) < count;
    return packet;
}

void TCustomClientDataSet::CloseData()
{
    // After closing nothing is left to fetch. A provider, if one is found, resets its dataset.
    complete_ = true;
    if (TDataSetProvider* source = provider())
        throughProvider([&] { source->Reset(); });
}

bool TCustomClientDataSet::FetchNextPacket()
{
    // Returns false without asking when all rows have come or FetchOnDemand is off. Otherwise it
    // returns true only when the new packet held rows.
    if (complete_ || !FetchOnDemand)
        return false;
    TDataSetProvider* source = requireProvider();
    const int count = PacketRecords < 1 ? -1 : PacketRecords;
    TDataPacket packet = throughProvider([&] { return source->GetNextPacket(count); });
    const bool any = !packet.Rows.empty();
    takePacket(packet, count);
    return any;
}

void TCustomClientDataSet::FetchAllRows()
{
    if (complete_)
        return;
    TDataSetProvider* source = requireProvider();
    // Asks for every remaining row in one packet.
    TDataPacket packet = throughProvider([&] { return source->GetNextPacket(-1); });
    takePacket(packet, -1);
}

int TCustomClientDataSet::ApplyUpdates(int maxErrors)
{
    CheckBrowseMode();
    std::vector<TRecord>& records = Records();
    std::vector<size_t> pending;
    // Every row not in usUnmodified status is pending. Sorting by ChangeSeq then sends the changes
    // in the order they were made.
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].Status != usUnmodified)
            pending.push_back(i);
    // With no changes nothing is sent and no provider is looked up, so a dataset without one
    // returns 0.
    if (pending.empty())
        return 0;
    std::sort(pending.begin(), pending.end(),
              [&records](size_t a, size_t b) { return records[a].ChangeSeq < records[b].ChangeSeq; });

    TDataSetProvider* source = requireProvider();
    TDeltaPacket delta;
    delta.FieldDefs = Columns();
    delta.Rows.resize(pending.size());
    // Delta row k stands for records[pending[k]]. Inserts carry only new values, modifications
    // carry both, and deletions (any other status) carry only the original values.
    for (size_t k = 0; k < pending.size(); ++k) {
        const TRecord& record = records[pending[k]];
        TDeltaPacket::Row& row = delta.Rows[k];
        switch (record.Status) {
        case usInserted:
            row.UpdateKind = ukInsert;
            row.NewValues = record.Values;
            break;
        case usModified:
            row.UpdateKind = ukModify;
            row.OldValues = record.Original;
            row.NewValues = record.Values;
            break;
        default:
            row.UpdateKind = ukDelete;
            row.OldValues = record.Original;
            break;
        }
    }

    const int errors = throughProvider([&] { return source->ApplyUpdates(delta, maxErrors); });

    // Local rows change only when the provider committed, and only the rows it marks Written.
    // Written edits become unmodified with Original and ChangeSeq cleared. Written deletions are
    // removed in one call after the loop, so the indexes in pending stay valid while it runs.
    // Unwritten rows stay pending.
    if (delta.Committed) {
        std::vector<bool> remove(records.size(), false);
        for (size_t k = 0; k < pending.size(); ++k) {
            if (!delta.Rows[k].Written)
                continue;
            TRecord& record = records[pending[k]];
            if (record.Status == usDeleted) {
                remove[pending[k]] = true;
            } else {
                record.Status = usUnmodified;
                record.Original.clear();
                record.ChangeSeq = 0;
            }
        }
        RemoveRecords(remove);
    }
    // The provider's error count.
    return errors;
}
