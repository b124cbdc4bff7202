#include "platform/system/FolderRightsWatch.h"
#include "tests/support/Folder.h"

#include <QSignalSpy>

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FolderRightsWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch.makeFolder("Parent");
        scratch.makeFolder("Parent/Shown");
        scratch.makeFolder("Parent/Sibling");
    }

    testsupport::TemporaryFolder scratch{"Lettrix Rights"};
    const std::string shown = scratch.at("Parent/Shown");
};

} // namespace

// The folder itself, and the parent whose search right leads to it, through the parent's watch.
TEST_F(FolderRightsWatchTest, TheParentsWatchTellsOfTheFolderAndOfTheParent)
{
    for (const std::string& changed : {shown, scratch.at("Parent")}) {
        SCOPED_TRACE(changed);
        platform::FolderRightsWatch watch;
        watch.follow(shown + "/");
        EXPECT_FALSE(watch.looksOnATimer());
        QSignalSpy told(&watch, &platform::FolderRightsWatch::rightsMayHaveChanged);
        ASSERT_EQ(chmod(scratch.at("Parent/Sibling").c_str(), 0700), 0);
        ASSERT_EQ(chmod(changed.c_str(), 0711), 0);
        ASSERT_TRUE(told.wait(10000));
        EXPECT_EQ(told.count(), 1) << "a sibling's change told too";
    }
}

// Where the parent's watch hears nothing, a look every 2 s: a parent that cannot be read (for an
// ordinary user), a folder where another is mounted (for root).
TEST_F(FolderRightsWatchTest, WhereTheParentsWatchHearsNothingTheFolderIsLookedAt)
{
    const bool root = geteuid() == 0;
    if (root && mount(shown.c_str(), shown.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot bind-mount here: " << std::strerror(errno);
    if (!root) {
        ASSERT_EQ(chmod(scratch.at("Parent").c_str(), 0311), 0);
    }
    platform::FolderRightsWatch watch;
    watch.follow(shown);
    EXPECT_TRUE(watch.looksOnATimer());
    QSignalSpy told(&watch, &platform::FolderRightsWatch::rightsMayHaveChanged);
    ASSERT_EQ(chmod(shown.c_str(), 0700), 0);
    EXPECT_TRUE(told.wait(3 * platform::FolderRightsWatch::lookIntervalMs));
    if (root) {
        EXPECT_EQ(umount(shown.c_str()), 0);
    } else {
        EXPECT_EQ(chmod(scratch.at("Parent").c_str(), 0755), 0);
    }
}
