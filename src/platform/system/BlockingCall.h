#pragma once

#include <functional>
#include <vector>

// A call that waits on another party for as long as that party takes: a database server
// that works, waits on a lock another transaction holds, or no longer answers. No event
// loop runs meanwhile, so the end of the user's session, which the event loop reads, has
// to reach the call itself.
//
// The layer that makes such a call marks it with one of these for as long as it runs, with
// a way to ask the other party to give the call up. When the session ends (SessionEnded,
// from the thread that watches for it), every call marked is asked to stop, and from then
// on a marked call ends the process with exit code 0 as it begins and as it comes back, so
// that nothing goes on with what it returned: what it left undone is the other party's to
// roll back, as for any connection that goes away. Program end itself (ProgramEnds) is the
// exception: its calls, which close the connection, run on.
class BlockingCall {
public:
    // A call that cannot be asked to stop. Ends the process at once when the session has
    // ended.
    BlockingCall();
    // cancel asks the other party to stop the call: it must outlive this object, and is
    // copied by SessionEnded, whose copies are called on another thread, also after this
    // object has gone (so they must hold what they need). Ends the process at once when
    // the session has ended.
    explicit BlockingCall(const std::function<void()>& cancel);
    // Ends the process when the session has ended meanwhile.
    ~BlockingCall();
    BlockingCall(const BlockingCall&) = delete;
    BlockingCall& operator=(const BlockingCall&) = delete;

    // The session has ended: returns the cancel functions of the calls that run now (none
    // once program end has begun), to be called on a thread that may wait on them. Safe
    // from any thread.
    static std::vector<std::function<void()>> SessionEnded();
    // Program end has begun, on the thread that makes the calls: they run to their end.
    static void ProgramEnds();
    // Ends the process with exit code 0, standard streams flushed, nothing else run.
    [[noreturn]] static void EndProcess() noexcept;

private:
    explicit BlockingCall(const std::function<void()>* cancel);
    // Ends the process when the session has ended and program end has not begun.
    static void endIfSessionEnded();

    const std::function<void()>* cancel_ = nullptr;
};
