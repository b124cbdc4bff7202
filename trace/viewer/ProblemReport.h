#pragma once

#include <string>

namespace trace {

// One line on standard error: "trace-viewer: " and the problem; lost where standard error
// has no room for it, rather than waiting for its reader.
void reportProblem(const std::string& problem);

} // namespace trace
