#include "conversion/ConversionRun.h"
#include "conversion/UndoRun.h"
#include "platform/system/CurrentFolder.h"
#include "platform/system/OpenFolder.h"
#include "platform/system/Rename.h"
#include "platform/system/RenameTestSeams.h"
#include "tests/support/ExfatVolume.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// A card whose DCIM folder holds names too long for their temporary names on exFAT, where every
// case change takes two steps: once a kill has come between the steps, only the journal knows
// such a name. Putting the card back numbers its files afresh.
class CardOnExfat : public testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string reason = testsupport::ExfatVolume::unavailableReason();
            !reason.empty())
            GTEST_SKIP() << "exFAT volume: " << reason;
        volume_ = std::make_unique<testsupport::ExfatVolume>();
        fs::create_directory(dcim());
        for (const std::string& other : others)
            fs::create_directory(volume_->root() + "/" + other);
        testsupport::writeFilesHoldingTheirNames(dcim(), names);
        fs::create_directory(elsewhere());
    }
    void TearDown() override { platform::renameTestSeams() = {}; }

    std::string dcim() const { return volume_->root() + "/DCIM"; }
    std::string elsewhere() const { return scratch_.path() + "/Elsewhere"; }
    Names onCard() const { return testsupport::namesIn(dcim()); }

    void run(const std::string& folder, bool lowerCase = true) const
    {
        const Names listed = testsupport::namesIn(folder);
        const conversion::RunFolder opened{folder, platform::openFolder(folder)};
        conversion::ConversionRun(opened, listed, lowerCase, journal).run({});
    }
    conversion::RunFailures undo() const
    {
        conversion::UndoRun undo(journal);
        undo.run({});
        return undo.failures();
    }
    static void dieBetweenTheSteps()
    {
        platform::renameTestSeams().afterMovedAside = [](const std::string&) { _exit(3); };
    }
    // Killed while the first long name is under its cut temporary name.
    void killedRun() const
    {
        dieBetweenTheSteps();
        EXPECT_EXIT(run(dcim()), testing::ExitedWithCode(3), "");
        platform::renameTestSeams() = {};
        const Names left = onCard();
        ASSERT_EQ(left.size(), 2u);
        EXPECT_EQ(left[1].substr(0, 8), "lettrix-");
        EXPECT_FALSE(platform::oldNameInTemporaryName(left[1])) << "the temporary name carries it";
    }
    // Out and back in; the card's other folders are looked at first, so DCIM gets another number.
    void putTheCardBack() const
    {
        const auto before = platform::folderId(dcim());
        volume_->mountAgain();
        for (const std::string& other : others)
            ASSERT_TRUE(platform::folderId(volume_->root() + "/" + other));
        EXPECT_NE(platform::folderId(dcim()), before) << "DCIM kept its numbers";
    }

    const Names others = {"MISC", "Music", "Other", "Videos"};
    const Names names = {"Long_0001_" + std::string(241, 'X') + ".JPG",
                         "Long_0002_" + std::string(241, 'X') + ".JPG"};
    const Names lowerNames = {"long_0001_" + std::string(241, 'x') + ".jpg",
                              "long_0002_" + std::string(241, 'x') + ".jpg"};
    std::unique_ptr<testsupport::ExfatVolume> volume_;
    testsupport::TemporaryFolder scratch_;
    const std::string journal = scratch_.path() + "/test.undo";
};

TEST_F(CardOnExfat, AKillBetweenTheStepsIsMendedByTheNextRunAndByTheUndoAfterTheCardIsBack)
{
    killedRun();
    putTheCardBack();
    run(dcim());
    EXPECT_EQ(onCard(), lowerNames);

    dieBetweenTheSteps();
    EXPECT_EXIT(undo(), testing::ExitedWithCode(3), "");
    platform::renameTestSeams() = {};
    EXPECT_NE(onCard()[0].substr(0, 8), "Long_000");
    putTheCardBack();
    EXPECT_TRUE(undo().empty());
    EXPECT_EQ(onCard(), names);
    for (const std::string& name : names)
        EXPECT_EQ(testsupport::readFile(dcim() + "/" + name), name);
}

// The two spellings of one name answer with different inode numbers here, and the numbers
// change with the mount: the run's files are told by their size and modification time.
TEST_F(CardOnExfat, ARunIsTakenBackAfterTheCardIsBack)
{
    testsupport::writeFilesHoldingTheirNames(dcim(), {"Photo.JPG"});
    run(dcim());
    putTheCardBack();
    fs::remove(dcim() + "/photo.jpg");
    testsupport::writeFile(dcim() + "/photo.jpg", "another photo");
    const conversion::RunFailures failures = undo();
    EXPECT_EQ(failures.details(), "1 file kept its name:\nphoto.jpg: replaced since the run\n");
    EXPECT_EQ(onCard(), (Names{names[0], names[1], "photo.jpg"}));
}

// A run in another folder replaces the journal, and an undo of it removes it: the name that
// only the journal knew stays known until the card's folder gets it back.
TEST_F(CardOnExfat, ANameOnlyTheJournalKnowsOutlivesARunAndAnUndoElsewhere)
{
    killedRun();
    putTheCardBack();
    testsupport::writeFilesHoldingTheirNames(elsewhere(), {"NOTES.TXT"});
    run(elsewhere());
    EXPECT_TRUE(undo().empty());
    EXPECT_EQ(testsupport::namesIn(elsewhere()), Names{"NOTES.TXT"});
    run(elsewhere());
    run(dcim(), false);
    EXPECT_EQ(onCard(), (Names{"LONG_0001_" + std::string(241, 'X') + ".JPG",
                               "LONG_0002_" + std::string(241, 'X') + ".JPG"}));
    // Given back, the name is no longer carried: a run elsewhere now writes it into no journal.
    run(elsewhere(), false);
    EXPECT_EQ(testsupport::readFile(journal).find(std::string(241, 'X')), std::string::npos);
}

} // namespace
