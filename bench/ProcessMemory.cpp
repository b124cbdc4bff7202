/*
 * Reads this process's memory figures from /proc and resets their peak.
 */
#include "bench/ProcessMemory.h"

#include <cstdlib>
#include <fstream>

namespace bench {

// Returns -1 if no line starts with the key and a colon.
long statusKilobytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
    return -1;
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace bench
