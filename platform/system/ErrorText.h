#pragma once

#include <string>

namespace platform {

// The system's words for an errno, to stand inside a sentence: "permission denied".
std::string errorText(int error);

} // namespace platform
