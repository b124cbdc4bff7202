#include "trace/viewer/ProblemReport.h"

#include <cstdio>

namespace trace {

void reportProblem(const std::string& problem)
{
    std::fprintf(stderr, "trace-viewer: %s\n", problem.c_str());
    std::fflush(stderr);
}

} // namespace trace
