#include "trace/viewer/ProblemReport.h"

#include "platform/system/NonBlockingOutput.h"

#include <unistd.h>

namespace trace {

void reportProblem(const std::string& problem)
{
    // A standard error that nobody reads (often the same pipe as the output) must not hold the
    // viewer: what finds no room is lost.
    static platform::NonBlockingOutput errors(STDERR_FILENO);
    const std::string line = "trace-viewer: " + problem + "\n";
    std::string_view left = line;
    while (!left.empty()) {
        const auto written = errors.writeSome(left);
        if (!written || written.value() == 0)
            return;
        left.remove_prefix(written.value());
    }
}

} // namespace trace
