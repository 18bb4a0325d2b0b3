#pragma once

#include "platform/data/TDataSet.h"

class TDataSetProvider;

// A dataset holding in memory the rows it reads through a provider, and the changes made
// to them until ApplyUpdates hands them to that provider.
//
// The provider is the component named ProviderName among the components of this
// dataset's Owner, looked up at every request. Everything the provider raises while it
// opens, fetches, applies or resets reaches the caller as EOleException with the same
// text less its trailing blanks, control characters and periods (EAbort passes as it is).
class TCustomClientDataSet : public TDataSet {
public:
    explicit TCustomClientDataSet(TComponent* owner = nullptr);
    // Closes the dataset; errors of the provider's reset are dropped.
    ~TCustomClientDataSet() override;

    QString ProviderName;
    // Statement handed to the provider when the dataset opens; empty keeps the
    // provider's dataset's own.
    QString CommandText;
    // Rows asked for in one request: -1 (or any value below 1) asks for all at once.
    // When fewer rows come than were asked for, the result is complete.
    int PacketRecords = -1;
    // While the result is not complete, moving past the last row held fetches the next
    // packet. Moving to the last row, locating and filtering fetch all remaining rows
    // whatever this says.
    bool FetchOnDemand = true;
    bool ReadOnly = false;

    bool CanModify() const override { return !ReadOnly; }
    bool HasMoreRows() const override { return Active() && !complete_ && FetchOnDemand; }

    // Stores or drops the row being edited (CheckBrowseMode, whose post errors leave as
    // they do there); with no pending change returns 0 and sends nothing. Otherwise hands
    // every pending change to the provider, which writes them in one transaction and
    // commits or rolls back by maxErrors (-1: no limit). Returns the number of rows that
    // failed. When the save was committed, the rows written become unchanged rows holding
    // what the database made of them (an identifier its trigger gave, say); every other
    // pending change stays pending, as it was. Throws EDatabaseError "Missing data provider or
    // data packet", or EOleException for an error that stopped the save as a whole.
    int ApplyUpdates(int maxErrors);

protected:
    TDataPacket OpenData() override;
    void CloseData() override;
    bool FetchNextPacket() override;
    void FetchAllRows() override;

private:
    TDataSetProvider* provider() const;
    TDataSetProvider* requireProvider() const;
    void takePacket(TDataPacket& packet, int asked);

    bool complete_ = true;
};
