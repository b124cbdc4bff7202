#include "conversion/CaseMapping.h"
#include "conversion/RunName.h"
#include "tests/stress/HelperProcess.h"
#include "tests/stress/StressFiles.h"
#include "tests/stress/StressProgram.h"
#include "tests/support/ExfatVolume.h"
#include "tests/support/Folder.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

using namespace stress;
using namespace testsupport;

namespace {

using Clock = std::chrono::steady_clock;

// On a volume that ignores case every case change takes two steps, through a temporary name.
class KilledRun : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string reason = ExfatVolume::unavailableReason();
        if (!reason.empty())
            GTEST_SKIP() << "exFAT volume: " << reason;
        startProgramOnce();
        volume_ = std::make_unique<ExfatVolume>();
        folder_ = volume_->root() + "/Kill Folder";
        ASSERT_EQ(::mkdir(folder_.c_str(), 0755), 0);
        std::uint32_t id = 0;
        for (const std::string& name : collidingNames(500, {true, false})) {
            writeFile(folder_ + "/" + name, contentFor(id));
            names_[id++] = name;
        }
    }

    // The run of a process of its own, from start to end or to its kill after the delay.
    // True where it was killed.
    bool run(bool lowerCase, std::optional<std::chrono::microseconds> killAfter,
             Clock::duration* took = nullptr)
    {
        HelperProcess program({"run", folder_, lowerCase ? "lower" : "upper"});
        EXPECT_TRUE(program.waitForLine("running", std::chrono::seconds(20))) << program.output();
        const auto start = Clock::now();
        if (killAfter) {
            // The moment of the kill is the point of the test; nothing is awaited here.
            std::this_thread::sleep_for(*killAfter);
            program.signal(SIGKILL);
        }
        const int status = program.wait();
        if (took)
            *took = Clock::now() - start;
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            return true;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << program.output();
        return false;
    }

    // Every file once, with its content, under a spelling of its name or a temporary name
    // carrying one; the number of temporary names that a run can still undo.
    std::size_t expectEveryFileKept()
    {
        std::set<std::uint32_t> seen;
        std::size_t temporary = 0;
        for (const std::string& name : fileNamesIn(folder_)) {
            const auto id = idOfFile(folder_ + "/" + name);
            if (!id || !names_.count(*id)) {
                ADD_FAILURE() << "unknown content at " << hexName(name);
                continue;
            }
            EXPECT_TRUE(seen.insert(*id).second) << "file " << *id << " twice";
            const std::string carried = withoutTemporaryPrefixes(name);
            const std::string original = withoutTemporaryPrefixes(names_.at(*id));
            // Some names look like temporary names from the start; too long a name stays under
            // its temporary name once it has one.
            temporary +=
                carried != name &&
                conversion::lowerCaseName(name) != conversion::lowerCaseName(names_.at(*id)) &&
                names_.at(*id).size() <= NAME_MAX - 17;
            const bool cut = name.size() > NAME_MAX - 4 && carried != name;
            EXPECT_TRUE(conversion::lowerCaseName(carried) == conversion::lowerCaseName(original) ||
                        (cut && conversion::lowerCaseName(original).starts_with(
                                    conversion::lowerCaseName(carried))))
                << "file " << *id << " at " << hexName(name) << ", was " << hexName(names_.at(*id));
        }
        EXPECT_EQ(seen.size(), names_.size()) << "files lost";
        return temporary;
    }

    // A fresh start of the program lists every file of the folder.
    void expectFreshStartListsAll()
    {
        HelperProcess program({"list", folder_});
        ASSERT_TRUE(program.waitForLine("listed", std::chrono::seconds(20))) << program.output();
        std::set<std::string> listed;
        std::istringstream lines(program.output());
        for (std::string line; std::getline(lines, line) && line != "listed";)
            listed.insert(nameFromHex(line));
        const std::vector<std::string> present = fileNamesIn(folder_);
        EXPECT_EQ(listed, std::set<std::string>(present.begin(), present.end()));
    }

    // After a whole run, every file bears exactly the name the run gives its original name,
    // also one too long to be carried whole by a temporary name: the last run's journal holds it.
    void expectAllRenamed(bool lowerCase)
    {
        for (const std::string& name : fileNamesIn(folder_)) {
            const auto id = idOfFile(folder_ + "/" + name);
            if (!id || !names_.count(*id)) {
                ADD_FAILURE() << "unknown content at " << hexName(name);
                continue;
            }
            EXPECT_EQ(hexName(name), hexName(conversion::nameAfterRun(names_.at(*id), lowerCase)));
        }
    }

    std::unique_ptr<ExfatVolume> volume_;
    std::string folder_;
    std::map<std::uint32_t, std::string> names_;
};

TEST_F(KilledRun, LeavesEveryFileAndTheNextRunFinishesTheJob)
{
    std::mt19937 random(stressSeed(20240650u));
    // How long a whole run takes: the middle of three, as the first pays for a cold start and
    // a busy machine can stall any one of them. Each renames every file, the case changing.
    std::vector<Clock::duration> wholeRuns;
    for (const bool lowerCase : {true, false, true}) {
        Clock::duration took{};
        ASSERT_FALSE(run(lowerCase, std::nullopt, &took));
        expectAllRenamed(lowerCase);
        wholeRuns.push_back(took);
    }
    ASSERT_FALSE(HasFailure());
    std::sort(wholeRuns.begin(), wholeRuns.end());
    const Clock::duration wholeRun = wholeRuns[1];
    const auto longest = std::chrono::duration_cast<std::chrono::microseconds>(wholeRun) * 6 / 5;

    int kills = 0, completed = 0, leftTemporary = 0;
    std::size_t temporaryNames = 0;
    for (int attempt = 0; kills < 60 && attempt < 150; ++attempt) {
        const bool lowerCase = attempt % 2 == 1;
        const std::chrono::microseconds delay(
            std::uniform_int_distribution<long>(0, longest.count())(random));
        if (run(lowerCase, delay))
            ++kills;
        else
            ++completed;
        const std::size_t temporary = expectEveryFileKept();
        temporaryNames += temporary;
        leftTemporary += temporary > 0;
        expectFreshStartListsAll();
        if (HasFailure())
            FAIL() << "after attempt " << attempt << ", killed after " << delay.count() << " us";
    }
    std::printf(
        "%zu files, a whole run %lld ms; %d runs killed, %d ended before the kill; after %d "
        "runs, %zu files in all were under a temporary name the next run undoes\n",
        names_.size(),
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(wholeRun).count()),
        kills, completed, leftTemporary, temporaryNames);
    EXPECT_GE(kills, 50);
    for (const bool lowerCase : {true, false}) {
        ASSERT_FALSE(run(lowerCase, std::nullopt));
        expectAllRenamed(lowerCase);
    }
}

} // namespace
