/*
 * Checks where the configuration folder is found, which folders count as the user's own and
 * writable, and how missing folders are made. The first depends on two environment variables
 * alone; the others work on real folders below a temporary one.
 */
#include "platform/system/UserFolders.h"
#include "tests/support/Environment.h"
#include "tests/support/Folder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class UserFoldersTest : public testing::Test {
protected:
    // Gives 0 when the path cannot be read, so a folder that was not made fails the comparison
    // with 0700.
    static unsigned modeOf(const std::string& path)
    {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }
    testsupport::TemporaryFolder folder_;
    // Must stay below folder_: members are initialised in the order they are declared.
    const std::string root_ = folder_.path();
};

TEST_F(UserFoldersTest, ConfigHomeFromXdgWhereAbsoluteElseFromHome)
{
    // A relative or empty XDG_CONFIG_HOME counts as unset. A slash at the end of HOME is not
    // doubled, so "/home/u/" gives "/home/u/.config" and "/" gives "/.config".
    const struct {
        std::optional<std::string> xdgConfigHome;
        std::optional<std::string> home;
        const char* configHome;
    } cases[] = {
        {"/cfg", "/home/u", "/cfg"},
        {"relative/cfg", "/home/u", "/home/u/.config"},
        {"", "/home/u/", "/home/u/.config"},
        {std::nullopt, "/", "/.config"},
    };
    for (const auto& c : cases) {
        testsupport::Environment env;
        env.set("XDG_CONFIG_HOME", c.xdgConfigHome);
        env.set("HOME", c.home);
        EXPECT_EQ(platform::configHome(), c.configHome) << c.xdgConfigHome.value_or("(unset)");
    }
}

TEST_F(UserFoldersTest, OnlyAFolderOfThisUserThatItMayWriteIsOwn)
{
    EXPECT_TRUE(platform::isOwnWritableFolder(root_));
    EXPECT_TRUE(platform::isOwnWritableFolder(root_ + "/"));
    std::ofstream(root_ + "/file") << "x";
    const std::string closed = root_ + "/closed";
    ASSERT_EQ(mkdir(closed.c_str(), 0700), 0);
    // Root may write into any folder, so a folder of another user stands for one it cannot.
    ASSERT_EQ(geteuid() == 0 ? chown(closed.c_str(), 65534, 65534) : chmod(closed.c_str(), 0500),
              0);
    // The empty path must be refused too, and not be taken for the current folder.
    for (const auto& path : {root_ + "/file", root_ + "/missing", closed, std::string()})
        EXPECT_FALSE(platform::isOwnWritableFolder(path)) << path;
}

TEST_F(UserFoldersTest, MakesEachMissingFolderPrivateAndLeavesOthersAsTheyAre)
{
    const std::string open = root_ + "/open";
    ASSERT_EQ(mkdir(open.c_str(), 0755), 0);
    // Sets the mode whatever the umask is, so the later check can tell that it was left alone.
    ASSERT_EQ(chmod(open.c_str(), 0755), 0);
    // Two levels are missing and the path ends in a slash, which must not count as a further
    // folder.
    ASSERT_TRUE(platform::makeUserFolders(open + "/config/lettrix2000/"));
    EXPECT_EQ(modeOf(open), 0755u);
    EXPECT_EQ(modeOf(open + "/config"), 0700u);
    EXPECT_EQ(modeOf(open + "/config/lettrix2000"), 0700u);
    EXPECT_TRUE(platform::makeUserFolders(open + "/config/lettrix2000")); // already there

    std::ofstream(root_ + "/file") << "x";
    // A file in the way is a failure both as the last part of the path and in its middle.
    EXPECT_FALSE(platform::makeUserFolders(root_ + "/file"));
    EXPECT_FALSE(platform::makeUserFolders(root_ + "/file/below"));
}

} // namespace
