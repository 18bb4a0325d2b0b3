/*
 * Counts the living BusyCursors in one shared depth and calls the show function only when that
 * depth goes from 0 to 1 and back.
 */
#include "platform/system/BusyCursor.h"

namespace {
std::function<void(bool)>& shower()
{
    static std::function<void(bool)> show;
    return show;
}

int& depth()
{
    static int d = 0;
    return d;
}
} // namespace

BusyCursor::BusyCursor()
{
    // The depth is counted even when no show function is set.
    if (depth()++ == 0 && shower())
        shower()(true);
}

BusyCursor::~BusyCursor()
{
    if (--depth() == 0 && shower())
        shower()(false);
}

void BusyCursor::SetShow(std::function<void(bool busy)> show)
{
    shower() = std::move(show);
}
