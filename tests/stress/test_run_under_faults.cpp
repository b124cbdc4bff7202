/*
 * Renames a folder's files through the program's window while a second process changes the same
 * folder, then checks that nothing was lost. For each kind of volume the fixture makes a volume
 * with a work folder and a trash folder, and the test plays the rounds on it one after another. A
 * round starts from a fresh fill, runs the window and the meddler side by side, stops the meddler
 * and hands the Round record and the meddler's log to checkRound.
 */
#include "app/casemain.h"
#include "platform/system/Executable.h"
#include "tests/stress/HelperProcess.h"
#include "tests/stress/Meddler.h"
#include "tests/stress/OffscreenRun.h"
#include "tests/stress/ReadOnlyView.h"
#include "tests/stress/RoundCheck.h"
#include "tests/stress/StressFiles.h"
#include "tests/stress/StressProgram.h"
#include "tests/support/Folder.h"
#include "tests/support/RefusedRenames.h"
#include "tests/support/TestVolume.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace stress;
using namespace testsupport;

namespace {

struct VolumePlan {
    VolumeKind volume;
    std::size_t files;         // per round
    unsigned paceMicroseconds; // between two changes of the meddler
    unsigned maxChanges;       // of the meddler, per round
};

struct RoundPlan {
    bool lowerCase;
    bool readOnly;
};

// Both case choices, once more after each other, and once with every rename refused.
const RoundPlan rounds[] = {{true, false}, {false, false}, {true, true}, {false, false}};

// googletest wants the names of a suite's tests to be unique, so a VolumeKind can stand in the
// list of plans only once.
std::string planName(const testing::TestParamInfo<VolumePlan>& info)
{
    return volumeKindName(info.param.volume);
}

class RunUnderFaults : public testing::TestWithParam<VolumePlan> {
protected:
    void SetUp() override
    {
        // One round needs the read-only bind, so its lack skips the whole test, just as a missing
        // volume does.
        for (const std::string& reason :
             {unavailableReason(GetParam().volume), ReadOnlyBind::unavailableReason()}) {
            if (!reason.empty())
                GTEST_SKIP() << volumeKindName(GetParam().volume) << " volume: " << reason;
        }
        startProgramOnce();
        volume_ = makeVolume(GetParam().volume);
        folder_ = volume_->root() + "/Work Folder";
        trash_ = volume_->root() + "/trash";
        ASSERT_EQ(::mkdir(folder_.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(trash_.c_str(), 0755), 0);
    }
    // googletest calls this after a skip too, when volume_ is still null and the reset does
    // nothing; remove just returns false where there is no such file.
    void TearDown() override
    {
        volume_.reset();
        std::filesystem::remove(exeFolderOf(platform::executablePath()) +
                                "test_run_under_faults.dat");
    }

    // Fresh files of unique content; the subfolder's file must be left alone.
    Round fillFolder(const RoundPlan& plan, std::uint32_t firstId)
    {
        // The subfolder of the round before has to go as well, or the mkdir below would fail.
        emptyFolder(folder_);
        emptyFolder(trash_);
        Round round;
        round.folder = folder_;
        round.trash = trash_;
        round.lowerCase = plan.lowerCase;
        round.ignoresCase = volume_->ignoresCase();
        round.readOnly = plan.readOnly;
        const VolumeTraits traits{volume_->ignoresCase(), !volume_->ignoresCase()};
        // Ids go up by one from firstId, and the subfolder's file takes the one after the last:
        // 100 names from 200,000 on would have 200,000 to 200,099, and INSIDE.TXT 200,100. That
        // one goes into elsewhere, not into initialNames, which the test compares with the
        // window's list.
        std::uint32_t id = firstId;
        for (const std::string& name : collidingNames(GetParam().files, traits)) {
            writeFile(folder_ + "/" + name, contentFor(id));
            round.initialNames[id++] = name;
        }
        const std::string subfolder = folder_ + "/Sub Folder";
        EXPECT_EQ(::mkdir(subfolder.c_str(), 0755), 0);
        writeFile(subfolder + "/INSIDE.TXT", contentFor(id));
        round.elsewhere.insert(id);
        return round;
    }

    std::unique_ptr<TestVolume> volume_;
    std::string folder_;
    std::string trash_;
};

TEST_P(RunUnderFaults, LosesNothingAndRenamesWhatItCan)
{
    const std::uint32_t seed = stressSeed(20240600u + static_cast<unsigned>(GetParam().volume));
    std::size_t files = 0, converted = 0, temporary = 0, changes = 0, refused = 0;
    int roundNumber = 0;
    for (const RoundPlan& plan : rounds) {
        SCOPED_TRACE("round " + std::to_string(roundNumber) +
                     (plan.lowerCase ? " lower" : " upper") + (plan.readOnly ? " read-only" : ""));
        // Rounds start 100,000 ids apart, far more than the 4000 files a plan asks for at most, so
        // they do not share ids.
        Round round = fillFolder(plan, static_cast<std::uint32_t>(roundNumber) * 100'000u);

        // Some files refuse every rename, where the volume has such a flag.
        std::vector<std::unique_ptr<FileFlag>> flags;
        // About one file in 101 is picked: ids 7, 108, 209 and so on in the first round. The first
        // flag that cannot be set ends the loop, so immutable lists only files whose flag took.
        // The flags are held until the round ends, past checkRound.
        for (const auto& [id, name] : round.initialNames) {
            if (plan.readOnly || id % 101 != 7)
                continue;
            auto flag = std::make_unique<FileFlag>(folder_ + "/" + name, FileFlag::Immutable);
            if (flag->error() != 0)
                break;
            round.immutable.insert(id);
            flags.push_back(std::move(flag));
        }
        std::unique_ptr<ReadOnlyView> view;
        if (plan.readOnly)
            view = std::make_unique<ReadOnlyView>(folder_, volume_->root() + "/view");

        // Only the window goes through the read-only view; the meddler is given folder_ itself in
        // every round.
        OffscreenWindow window(view ? view->path() : folder_);
        // Compared before the meddler starts, while the count is still exact.
        ASSERT_EQ(window.listed().size(), round.initialNames.size());

        const std::string log = volume_->root() + "/meddler.log";
        HelperProcess meddler(
            {"meddle", folder_, trash_, log, std::to_string(seed + roundNumber),
             // Without the no-replace rename (FUSE), the run checks for the new name right
             // before renaming: a file made under that name in between would be replaced.
             volume_->ignoresCase() ? "fresh" : "variants",
             std::to_string(GetParam().paceMicroseconds), std::to_string(GetParam().maxChanges)});
        ASSERT_TRUE(meddler.waitForLine("meddling", std::chrono::seconds(10))) << meddler.output();
        window.run(plan.lowerCase);
        // Stopped and waited for before checkRound, so that the meddler changes neither folder nor
        // log during the check. It has to end by itself with status 0: a meddler killed outright
        // by SIGTERM would fail WIFEXITED.
        meddler.signal(SIGTERM);
        const int status = meddler.wait();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << meddler.output();

        const RoundOutcome outcome = checkRound(round, log);
        // Faults are reported without ending the test, so the later rounds still run.
        for (const std::string& fault : outcome.faults)
            ADD_FAILURE() << fault;
        std::printf("%s round %d (%s%s): %zu files at the start, %zu at the end, %zu under their "
                    "new name (by "
                    "the run or from the start), %zu under a temporary name; meddler added %zu, "
                    "renamed %zu, "
                    "removed %zu; %zu immutable\n",
                    volumeKindName(GetParam().volume), roundNumber,
                    plan.lowerCase ? "lower" : "upper", plan.readOnly ? ", read-only" : "",
                    round.initialNames.size(), outcome.files, outcome.converted,
                    outcome.leftUnderTemporaryName, outcome.added, outcome.renamed, outcome.removed,
                    round.immutable.size());
        files += round.initialNames.size();
        converted += outcome.converted;
        temporary += outcome.leftUnderTemporaryName;
        changes += outcome.added + outcome.renamed + outcome.removed;
        refused += round.immutable.size();
        ++roundNumber;
        ::unlink(log.c_str());
    }
    std::printf("%s: %d rounds, %zu files, %zu meddler changes, %zu immutable, %zu under their "
                "new name at the end, %zu under a temporary name\n",
                volumeKindName(GetParam().volume), roundNumber, files, changes, refused, converted,
                temporary);
}

// The pauses of 600 changes at 1000 us add up to about 0.6 s, those of 3000 changes at 5 us to
// about 15 ms.
INSTANTIATE_TEST_SUITE_P(Volumes, RunUnderFaults,
                         testing::Values(VolumePlan{VolumeKind::Tmpfs, 4000, 5, 3000},
                                         VolumePlan{VolumeKind::Disk, 4000, 5, 3000},
                                         VolumePlan{VolumeKind::Exfat, 1500, 1000, 600}),
                         planName);

} // namespace
