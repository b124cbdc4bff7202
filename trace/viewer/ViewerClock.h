#pragma once

#include <cstdint>
#include <string>

namespace trace {

// The one clock of the time column: the local time of day when the viewer started, moved on by
// the senders' tick counts. Reading the wall clock per record as well would mix two clocks whose
// milliseconds do not tick together, and lines of one run would go back now and then; a change
// of the system time or of daylight saving time while the viewer runs does not move them either.
class ViewerClock {
public:
    ViewerClock(std::uint64_t tickNow, std::int64_t msecsOfDayNow);

    // When a record with this tick count was sent, in milliseconds from the midnight before the
    // viewer started (beyond a day after a day), given the viewer's own tick count when it came.
    std::int64_t sentAt(std::uint32_t tickCount, std::uint64_t arrivedAt) const;

private:
    std::uint64_t startTick_;
    std::int64_t startTime_;
};

// "hh:mm:ss.zzz" of a time in milliseconds from a midnight.
std::string timeOfDayText(std::int64_t msecs);

} // namespace trace
