/*
 * Reads CLOCK_BOOTTIME and joins its seconds and nanoseconds into whole milliseconds, rounded
 * down; the 32-bit count keeps the low half.
 */
#include "platform/system/TickCount.h"

#include <ctime>

namespace platform {

std::uint64_t tickCount64()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

std::uint32_t tickCount()
{
    return static_cast<std::uint32_t>(tickCount64());
}

} // namespace platform
