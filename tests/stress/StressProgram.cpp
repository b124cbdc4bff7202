/*
 * Holds the one Program of a test process: startProgramOnce builds it on the first call and
 * registers an environment through which googletest destroys it after the last test. Also picks
 * the seed for the tests.
 */
#include "tests/stress/StressProgram.h"

#include "tests/stress/OffscreenRun.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace stress {

namespace {

struct Program {
    Program()
    {
        // Comes first, as the trace client and Qt take these variables from the environment when
        // they start.
        isolateFromDesktop(scratch.path());
        trace = std::make_unique<TraceClientScope>();
        application = std::make_unique<QApplication>(argc, argv);
        printErrorBoxes();
    }

    // Members go in reverse order: the application first, the scratch folder last. QApplication
    // keeps referring to argc and argv, so they are declared before it.
    testsupport::TemporaryFolder scratch;
    std::unique_ptr<TraceClientScope> trace;
    int argc = 1;
    char name[16] = "stress-test";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> application;
};

// Takes the program down at the end of the tests, before statics of the libraries that the
// application's last clean-up still uses are gone.
class ProgramEnvironment : public testing::Environment {
public:
    explicit ProgramEnvironment(std::unique_ptr<Program>& program) : program_(program) {}
    void TearDown() override { program_.reset(); }

private:
    std::unique_ptr<Program>& program_;
};

} // namespace

void startProgramOnce()
{
    static std::unique_ptr<Program> program;
    if (program)
        return;
    program = std::make_unique<Program>();
    // googletest takes ownership of the environment and deletes it.
    testing::AddGlobalTestEnvironment(new ProgramEnvironment(program));
}

std::uint32_t stressSeed(std::uint32_t fallback)
{
    const char* given = std::getenv("LETTRIX_STRESS_SEED");
    // An empty value counts as unset; text that does not start with a number makes stoul throw.
    const std::uint32_t seed =
        given && *given ? static_cast<std::uint32_t>(std::stoul(given)) : fallback;
    std::printf("seed %u (set LETTRIX_STRESS_SEED to repeat with another)\n", seed);
    return seed;
}

} // namespace stress
