#pragma once

#include <string>

namespace platform {

// Full path of the running executable, as the kernel reports it (/proc/self/exe).
std::string executablePath();

} // namespace platform
