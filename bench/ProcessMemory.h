#pragma once

#include <string>

namespace bench {

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM").
long statusKilobytes(const std::string& key);

// Starts a new peak: the kernel sets the high-water mark back to the present size.
void resetPeak();

} // namespace bench
