#include "tests/support/Folder.h"
#include "tests/support/ProgramProcess.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

// The program as a process: what its exit status says, also without a desktop (the offscreen
// platform stands in for one).

namespace {

using namespace std::chrono_literals;

const std::vector<std::string> kNoDesktop{"QT_QPA_PLATFORM=offscreen"};

std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace

TEST(ProgramExit, ACommandLineItCannotTakeExitsWith2AndTheUsage)
{
    const testsupport::TemporaryFolder folder("program-exit");
    folder.makeFile("plain");
    struct Row {
        std::vector<std::string> arguments;
        int status;
        const char* said;
    };
    const Row rows[] = {
        {{"--verbose"}, 2, "Usage: lettrix2000 [FOLDER]"},
        {{"-reverse"}, 2, "Usage: lettrix2000 [FOLDER]"},
        {{"--lowercase"}, 2, "or:  lettrix2000 --lowercase | --uppercase"},
        {{"A", "B"}, 2, "one folder only"},
        {{"plain"}, 2, "not a folder: plain"},
        // A name on standard error as the window shows it: one line, no terminal control.
        {{"No\nSuch\x1b[2J"}, 2, "not a folder: No\\nSuch\\x1B[2J\n"},
        {{"--help"}, 0, "Usage: lettrix2000 [FOLDER]"},
        {{"--version"}, 0, "lettrix2000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.arguments));
        std::vector<std::string> words{LETTRIX2000_PATH};
        words.insert(words.end(), row.arguments.begin(), row.arguments.end());
        testsupport::ProgramProcess program(words, folder.path(), kNoDesktop);
        ASSERT_TRUE(program.started());
        EXPECT_EQ(program.waitForExit(10s), row.status);
        EXPECT_NE(program.output().find(row.said), std::string::npos) << program.output();
    }
}

// A session's end closes the window as "X" does and waits for nobody: a save that failed is
// written to standard error, once, and the exit status says so.
TEST(ProgramExit, ASessionsEndReportsAFailedSaveOnStandardErrorAndInTheStatus)
{
    struct Row {
        int signal;
        bool saveFails;
        int status;
    };
    for (const Row row : {Row{SIGTERM, true, 1}, Row{SIGHUP, true, 1}, Row{SIGTERM, false, 0}}) {
        SCOPED_TRACE(std::string(strsignal(row.signal)) + (row.saveFails ? ", save fails" : ""));
        // A copy of its own, whose settings file lies beside it.
        const testsupport::TemporaryFolder folder("session-end");
        const std::string copy = folder.at("lettrix2000");
        std::filesystem::copy_file(LETTRIX2000_PATH, copy);
        if (row.saveFails)
            folder.makeFolder("lettrix2000.dat");
        testsupport::ProgramProcess program({copy}, folder.path(), kNoDesktop);
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(testsupport::waitUntil([&] { return program.catches(row.signal); }, 20s))
            << program.output();
        program.signal(row.signal);
        EXPECT_EQ(program.waitForExit(20s), row.status) << program.output();
        EXPECT_EQ(countOf(program.output(), "Unable to write to "), row.saveFails ? 1u : 0u)
            << program.output();
        struct stat saved {};
        EXPECT_EQ(stat(folder.at("lettrix2000.dat").c_str(), &saved), 0);
        EXPECT_EQ(S_ISREG(saved.st_mode), !row.saveFails);
    }
}
