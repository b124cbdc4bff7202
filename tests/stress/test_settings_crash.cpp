#include "tests/stress/HelperProcess.h"
#include "tests/stress/StressProgram.h"
#include "tests/support/Folder.h"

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

// The save a file holds when one save wrote it whole: section MAIN, then Key0 to Key6 in order,
// all with the value of save i (i:, then i % 300 letters), every line ended by CR LF.
// Nothing for any other text, a mix of two saves among them.
std::optional<unsigned> saveInWholeFile(const std::string& text)
{
    std::istringstream lines(text);
    std::string header;
    if (!std::getline(lines, header) || header != "[MAIN]\r")
        return std::nullopt;
    std::optional<unsigned> save;
    std::string line;
    for (int key = 0; key < 7; ++key) {
        const std::string name = "Key" + std::to_string(key) + "=";
        if (!std::getline(lines, line) || !line.starts_with(name) || !line.ends_with('\r'))
            return std::nullopt;
        const std::string value = line.substr(name.size(), line.size() - name.size() - 1);
        const std::size_t colon = value.find(':');
        if (colon == std::string::npos || colon == 0)
            return std::nullopt;
        const unsigned i = static_cast<unsigned>(std::stoul(value.substr(0, colon)));
        if ((save && i != *save) || value.substr(colon + 1) != std::string(i % 300, 'v'))
            return std::nullopt;
        save = i;
    }
    if (std::getline(lines, line))
        return std::nullopt;
    return save;
}

using Progress = std::optional<unsigned> (*)(const std::string& text);

// Kills the helper's writer in the given mode 60 times at random moments: after every kill
// the file must be one the writer wrote whole, and no older than the one before.
void killWriterInMidSave(const std::string& mode, Progress progressOf, std::uint32_t seed)
{
    std::mt19937 random(stressSeed(seed));
    const TemporaryFolder folder;
    const std::string file = folder.path() + "/lettrix2000.dat";
    unsigned progress = 0;
    int kills = 0;
    for (; kills < 60; ++kills) {
        HelperProcess writer({mode, file});
        ASSERT_TRUE(writer.waitForLine("writing", std::chrono::seconds(10))) << writer.output();
        // The moment of the kill is the point of the test; nothing is awaited here.
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20'000)(random)));
        writer.signal(SIGKILL);
        const int status = writer.wait();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << writer.output();

        const std::string text = readFile(file);
        const auto found = progressOf(text);
        ASSERT_TRUE(found) << "after kill " << kills << ":\n" << text;
        // A file cut at the end of a line would still read; it would have lost keys.
        ASSERT_GE(*found, progress) << "after kill " << kills << ":\n" << text;
        progress = *found;
    }
    std::size_t leftovers = 0;
    for (const std::string& name : namesIn(folder.path()))
        leftovers += name != "lettrix2000.dat";
    // Only a kill between the link of the finished file and its rename leaves one (a whole
    // copy); a named temporary file from the start would be left by about every second kill.
    EXPECT_LE(leftovers, static_cast<std::size_t>(kills / 6)) << "temporary files pile up";
    std::printf("%s: %d kills in mid-save, the file was always whole; %zu temporary files left\n",
                mode.c_str(), kills, leftovers);
}

TEST(SettingsKilledInMidSave, LeavesTheOldFileOrTheNewOne)
{
    killWriterInMidSave("settings", keysInWholeFile, 20240660u);
}

TEST(SettingsKilledInMidSave, LeavesEveryKeyOfTheOldSaveOrEveryKeyOfTheNewOne)
{
    killWriterInMidSave("save", saveInWholeFile, 20240661u);
}

} // namespace
