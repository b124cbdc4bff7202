#include "ViewerClock.h"

#include <cstdio>

ViewerClock::ViewerClock(std::uint32_t tickNow, std::int64_t msecsOfDayNow)
    : startTick_(tickNow), startTime_(msecsOfDayNow)
{
}

std::int64_t ViewerClock::sentAt(std::uint32_t tickCount) const
{
    // Signed difference of the wrapping counters: right across the wrap, and records sent before
    // the viewer started count back.
    return startTime_ + static_cast<std::int32_t>(tickCount - startTick_);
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
