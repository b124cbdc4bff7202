/*
 * Kills a run and then an undo between the two steps of a case change on a real exFAT volume, and
 * checks that the next run and the next undo finish the work. The kill happens in the child
 * process of a death test, while the volume and the journal it leaves behind are shared with the
 * parent, which carries on from them.
 */
#include "conversion/ConversionRun.h"
#include "conversion/UndoRun.h"
#include "platform/system/OpenFolder.h"
#include "platform/system/Rename.h"
#include "platform/system/RenameTestSeams.h"
#include "tests/support/ExfatVolume.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using Names = std::vector<std::string>;

// On exFAT every case change takes two steps; a name this long does not fit its temporary name
// whole, so only the journal knows it once a kill has come between the steps.
class LongNamesOnExfat : public testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string reason = testsupport::ExfatVolume::unavailableReason();
            !reason.empty())
            GTEST_SKIP() << "exFAT volume: " << reason;
        volume_ = std::make_unique<testsupport::ExfatVolume>();
        testsupport::writeFilesHoldingTheirNames(volume_->root(), names);
    }
    // The seams are global, so a hook left set would end the process in a later test.
    void TearDown() override { platform::renameTestSeams() = {}; }

    void run() const
    {
        // Lists what is on the volume now, so a second run is given the temporary name a kill left
        // behind.
        const Names listed = testsupport::namesIn(volume_->root());
        const conversion::RunFolder folder{volume_->root(), platform::openFolder(volume_->root())};
        conversion::ConversionRun(folder, listed, true, journal).run({});
    }
    void undo() const { conversion::UndoRun(journal).run({}); }
    static void dieBetweenTheSteps()
    {
        // _exit runs no destructors, so the dying child does not take down the fixture's volume
        // and folder.
        platform::renameTestSeams().afterMovedAside = [](const std::string&) { _exit(3); };
    }

    // 10 + 241 + 4 = 255 bytes, the longest name allowed, so any prefix forces a cut.
    const Names names = {"Long_0001_" + std::string(241, 'X') + ".JPG",
                         "Long_0002_" + std::string(241, 'X') + ".JPG"};
    std::unique_ptr<testsupport::ExfatVolume> volume_;
    testsupport::TemporaryFolder scratch_;
    const std::string journal = scratch_.path() + "/test.undo";
};

TEST_F(LongNamesOnExfat, AKillBetweenTheStepsIsMendedByTheNextRunAndByTheUndo)
{
    dieBetweenTheSteps();
    EXPECT_EXIT(run(), testing::ExitedWithCode(3), "");
    // The child had only a copy of the hook; the parent's own must be cleared before it renames
    // for real.
    platform::renameTestSeams() = {};
    const Names left = testsupport::namesIn(volume_->root());
    ASSERT_EQ(left.size(), 2u);
    // Capital L sorts before small l, so the untouched second file is at index 0 and the temporary
    // name at index 1.
    EXPECT_EQ(left[1].substr(0, 8), "lettrix-");
    EXPECT_FALSE(platform::oldNameInTemporaryName(left[1])) << "the temporary name carries it";
    run();
    EXPECT_EQ(testsupport::namesIn(volume_->root()),
              (Names{"long_0001_" + std::string(241, 'x') + ".jpg",
                     "long_0002_" + std::string(241, 'x') + ".jpg"}));

    dieBetweenTheSteps();
    EXPECT_EXIT(undo(), testing::ExitedWithCode(3), "");
    platform::renameTestSeams() = {};
    // An old name would sort first, so this shows that none had come back yet.
    EXPECT_NE(testsupport::namesIn(volume_->root())[0].substr(0, 8), "Long_000");
    undo();
    EXPECT_EQ(testsupport::namesIn(volume_->root()), names);
    for (const std::string& name : names)
        EXPECT_EQ(testsupport::readFile(volume_->root() + "/" + name), name);
}

} // namespace
