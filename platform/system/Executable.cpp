/*
 * Reads the link /proc/self/exe, giving an empty string on failure.
 */
#include "platform/system/Executable.h"

#include <climits>
#include <unistd.h>

namespace platform {

std::string executablePath()
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length <= 0)
        return {};
    // readlink writes no terminating null, so the returned length bounds the string.
    return std::string(buffer, static_cast<std::size_t>(length));
}

} // namespace platform
