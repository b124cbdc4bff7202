#include "StressProgram.h"

#include "OffscreenRun.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace stress {

namespace {

struct Program {
    Program()
    {
        isolateFromDesktop(scratch.path());
        trace = std::make_unique<TraceClientScope>();
        application = std::make_unique<QApplication>(argc, argv);
    }

    testsupport::TemporaryFolder scratch;
    std::unique_ptr<TraceClientScope> trace;
    int argc = 1;
    char name[16] = "stress-test";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> application;
};

} // namespace

void startProgramOnce()
{
    static Program program;
}

std::uint32_t stressSeed(std::uint32_t fallback)
{
    const char* given = std::getenv("LETTRIX_STRESS_SEED");
    const std::uint32_t seed =
        given && *given ? static_cast<std::uint32_t>(std::stoul(given)) : fallback;
    std::printf("seed %u (set LETTRIX_STRESS_SEED to repeat with another)\n", seed);
    return seed;
}

} // namespace stress
