#pragma once

#include <string>

namespace trace {

// One line on standard error: "trace-viewer: " and the problem.
void reportProblem(const std::string& problem);

} // namespace trace
