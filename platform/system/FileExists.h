#pragma once

#include <string>

namespace platform {

// Whether anything is at the path (a link counts by what it points to); one stat, nothing else.
bool fileExists(const std::string& path);

} // namespace platform
