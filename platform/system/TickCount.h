#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since the system started, suspended time included.
std::uint64_t tickCount64();

// The same, wrapping at 2^32: the count a trace record carries.
std::uint32_t tickCount();

} // namespace platform
