#include "HelperProcess.h"
#include "StressProgram.h"
#include "support/Folder.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <thread>

using namespace stress;
using namespace testsupport;

namespace {

// The keys of a file the writer wrote whole: section MAIN, then Key0, Key1, ... in order,
// each with a value the writer gives that key (i:, then i % 300 letters, with i % 7 the key's
// number), every line ended by CR LF. Nothing for any other text.
std::optional<unsigned> keysInWholeFile(const std::string& text)
{
    if (!text.starts_with("[MAIN]\r\n"))
        return std::nullopt;
    unsigned keys = 0;
    std::size_t at = 8;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos)
            return std::nullopt;
        const std::string line = text.substr(at, end - at);
        const std::string name = "Key" + std::to_string(keys) + "=";
        const std::size_t colon = line.find(':');
        if (!line.starts_with(name) || colon == std::string::npos)
            return std::nullopt;
        const unsigned i = static_cast<unsigned>(std::stoul(line.substr(name.size())));
        if (i % 7 != keys || line.substr(colon + 1) != std::string(i % 300, 'v'))
            return std::nullopt;
        ++keys;
        at = end + 2;
    }
    return keys;
}

TEST(SettingsKilledInMidSave, LeavesTheOldFileOrTheNewOne)
{
    std::mt19937 random(stressSeed(20240660u));
    const TemporaryFolder folder;
    const std::string file = folder.path() + "/lettrix2000.dat";
    unsigned keys = 0;
    int kills = 0;
    for (; kills < 60; ++kills) {
        HelperProcess writer({"settings", file});
        ASSERT_TRUE(writer.waitForLine("writing", std::chrono::seconds(10))) << writer.output();
        // The moment of the kill is the point of the test; nothing is awaited here.
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20'000)(random)));
        writer.signal(SIGKILL);
        const int status = writer.wait();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << writer.output();

        const std::string text = readFile(file);
        const auto found = keysInWholeFile(text);
        ASSERT_TRUE(found) << "after kill " << kills << ":\n" << text;
        // A file cut at the end of a line would still read; it would have lost keys.
        ASSERT_GE(*found, keys) << "after kill " << kills << ":\n" << text;
        keys = *found;
    }
    std::size_t leftovers = 0;
    for (const std::string& name : namesIn(folder.path()))
        leftovers += name != "lettrix2000.dat";
    // Only a kill between the link of the finished file and its rename leaves one (a whole
    // copy); a named temporary file from the start would be left by about every second kill.
    EXPECT_LE(leftovers, static_cast<std::size_t>(kills / 6)) << "temporary files pile up";
    std::printf("%d kills in mid-save: the file was always whole; %zu temporary files left\n",
                kills, leftovers);
}

} // namespace
