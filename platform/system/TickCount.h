#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since the system started, suspended time included, wrapping at 2^32.
std::uint32_t tickCount();

} // namespace platform
