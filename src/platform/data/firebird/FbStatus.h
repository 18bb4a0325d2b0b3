#pragma once

#include <firebird/Interface.h>

#include <QString>

class FbClient;

// An owned status for calls into the Firebird client (released when it goes). Pass
// Get() as the status argument, then test Failed().
class FbStatus {
public:
    explicit FbStatus(FbClient& client);
    ~FbStatus();
    FbStatus(const FbStatus&) = delete;
    FbStatus& operator=(const FbStatus&) = delete;

    Firebird::CheckStatusWrapper* Get() { return &wrapper_; }
    bool Failed() const { return (wrapper_.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
    void Clear() { wrapper_.init(); }

    // The client's own text of the errors held, whole whatever its length, several
    // messages joined by CR LF. A line of UTF-8 that the server cut inside a character ends
    // before that character.
    QString Text() const;
    // The first error code of the status (a gds code), 0 when none.
    long Code() const;
    // True when one of the errors held says that the connection to the database ended
    // while the call was on its way: the network failed (reading, writing, the server
    // gone) or the attachment was shut down on the server (killed, database or server shut
    // down). The server may then have done what the call asked without its answer
    // arriving. A refusal the server answered (a lock conflict, a constraint) is not one.
    bool ConnectionLost() const;

private:
    FbClient& client_;
    Firebird::CheckStatusWrapper wrapper_;
};
