#include "platform/system/BlockingCall.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace {
struct Calls {
    std::mutex lock;
    // The cancel functions of the calls that run now, innermost last; null for a call
    // that cannot be asked to stop.
    std::vector<const std::function<void()>*> running;
    bool sessionEnded = false;
    bool programEnds = false;
};

Calls& calls()
{
    static Calls* c = new Calls;  // lives until the process ends: other threads may use it then
    return *c;
}
} // namespace

BlockingCall::BlockingCall() : BlockingCall(static_cast<const std::function<void()>*>(nullptr)) {}

BlockingCall::BlockingCall(const std::function<void()>& cancel) : BlockingCall(&cancel) {}

BlockingCall::BlockingCall(const std::function<void()>* cancel) : cancel_(cancel)
{
    Calls& c = calls();
    const std::lock_guard<std::mutex> guard(c.lock);
    endIfSessionEnded();
    c.running.push_back(cancel_);
}

BlockingCall::~BlockingCall()
{
    Calls& c = calls();
    const std::lock_guard<std::mutex> guard(c.lock);
    // Calls end innermost first on each thread; calls of other threads may lie between.
    const auto at = std::find(c.running.rbegin(), c.running.rend(), cancel_);
    if (at != c.running.rend())
        c.running.erase(std::next(at).base());
    endIfSessionEnded();
}

std::vector<std::function<void()>> BlockingCall::SessionEnded()
{
    Calls& c = calls();
    const std::lock_guard<std::mutex> guard(c.lock);
    c.sessionEnded = true;
    std::vector<std::function<void()>> cancels;
    if (c.programEnds)
        return cancels;
    for (const std::function<void()>* cancel : c.running)
        if (cancel && *cancel)
            cancels.push_back(*cancel);
    return cancels;
}

void BlockingCall::ProgramEnds()
{
    Calls& c = calls();
    const std::lock_guard<std::mutex> guard(c.lock);
    c.programEnds = true;
}

void BlockingCall::EndProcess() noexcept
{
    std::fflush(nullptr);
    ::_exit(0);
}

void BlockingCall::endIfSessionEnded()
{
    const Calls& c = calls();
    if (c.sessionEnded && !c.programEnds)
        EndProcess();
}
