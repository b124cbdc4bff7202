/*
 * Checks that makePrivateFolder makes a folder with mode 0700 and that it and isPrivateFolder
 * agree on what is private: where one answers false, the other throws.
 */
#include "platform/system/Exception.h"
#include "platform/system/UnixSocket.h"
#include "tests/support/Folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(PrivateFolderTest, OnlyAFolderOfThisUserClosedToOthers)
{
    const testsupport::TemporaryFolder temp{"private-folder-test"};
    const std::string good = temp.at("good");
    platform::makePrivateFolder(good);
    struct stat info {};
    ASSERT_EQ(lstat(good.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(platform::isPrivateFolder(good));
    EXPECT_NO_THROW(platform::makePrivateFolder(good)); // already there

    const std::string open = temp.at("open");
    ASSERT_EQ(mkdir(open.c_str(), 0700), 0);
    // Rights for the group alone are enough to disqualify a folder. chmod sets them whatever the
    // umask is.
    ASSERT_EQ(chmod(open.c_str(), 0750), 0);
    // The link leads to a folder that passes, so refusing it shows that the link itself is judged
    // and not its target.
    const std::string link = temp.at("link");
    ASSERT_EQ(symlink(good.c_str(), link.c_str()), 0);
    const std::string file = temp.at("file");
    std::ofstream(file) << "x";
    // The last path lacks its parent, which is not made on the way.
    for (const auto& bad : {open, link, file, temp.at("missing/below")}) {
        EXPECT_FALSE(platform::isPrivateFolder(bad)) << bad;
        EXPECT_THROW(platform::makePrivateFolder(bad), platform::Exception) << bad;
    }
}

TEST(PrivateFolderTest, NotAnotherUsersFolder)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    const testsupport::TemporaryFolder temp{"private-folder-test"};
    const std::string foreign = temp.at("foreign");
    ASSERT_EQ(mkdir(foreign.c_str(), 0700), 0);
    // The mode stays 0700, so the owner is the one reason left to refuse.
    ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(platform::isPrivateFolder(foreign));
    EXPECT_THROW(platform::makePrivateFolder(foreign), platform::Exception);
}

} // namespace
