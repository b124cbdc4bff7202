#include "trace/viewer/ViewerClock.h"

#include <cstdio>

namespace trace {

ViewerClock::ViewerClock(std::uint64_t tickNow, std::int64_t msecsOfDayNow)
    : startTick_(tickNow), startTime_(msecsOfDayNow)
{
}

std::int64_t ViewerClock::sentAt(std::uint32_t tickCount, std::uint64_t arrivedAt) const
{
    // The sender's wrapping counter is read against the viewer's own at arrival, a moment later:
    // right across the wrap however long the viewer has run, and records sent before the viewer
    // started count back.
    const auto sinceSent =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(arrivedAt) - tickCount);
    return startTime_ + static_cast<std::int64_t>(arrivedAt - startTick_) - sinceSent;
}

std::string timeOfDayText(std::int64_t msecs)
{
    constexpr std::int64_t day = 24 * 60 * 60 * 1000;
    const std::int64_t ofDay = (msecs % day + day) % day;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", static_cast<int>(ofDay / 3600000),
                  static_cast<int>(ofDay / 60000 % 60), static_cast<int>(ofDay / 1000 % 60),
                  static_cast<int>(ofDay % 1000));
    return text;
}

} // namespace trace
