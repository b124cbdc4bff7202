/*
 * Checks PathWatch against real files: watch takes a list of absolute paths, and unchanged tells
 * whether a fresh look at them could be spared. The fixture builds a small tree in its own
 * temporary folder for each test and removes it afterwards. One parameterised test starts a watch,
 * makes a single change and asks twice; the other tests cover watching again and lists that are
 * refused.
 */
#include "platform/PathWatch.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder "a" with "a/b/file" present and "a/gone/missing" watched where it is not.
class PathWatchTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/path-watch-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        std::filesystem::create_directories(root + "/a/b");
        // The temporary stream closes at the end of the statement, so this write is finished
        // before a test starts watching.
        std::ofstream(root + "/a/b/file") << "old";
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    std::vector<std::string> watched() const
    {
        // The second path lacks two levels, the folder "gone" and the file in it, so its watch has
        // to rest on "a".
        return {root + "/a/b/file", root + "/a/gone/missing"};
    }

    std::string root;
};

struct ChangeCase {
    const char* name;
    // Gets the root as an argument because the cases are built before a test has made its folder.
    std::function<void(const std::string& root)> change;
    bool noticed;
};

class PathWatchChangeTest : public PathWatchTest, public testing::WithParamInterface<ChangeCase> {};

TEST_P(PathWatchChangeTest, NoticesWhatALookWouldSee)
{
    platform::PathWatch watch;
    ASSERT_TRUE(watch.watch(watched()));
    EXPECT_TRUE(watch.unchanged());
    GetParam().change(root);
    EXPECT_EQ(watch.unchanged(), !GetParam().noticed);
    // Once noticed, it stays so until watched again.
    EXPECT_EQ(watch.unchanged(), !GetParam().noticed);
}

// New names beside the watched ones change a folder on the way and still must not count. The chmod
// of "a" to 0755 must count even if the mode was 0755 already, as it is under a umask of 022. The
// names become test names, so they have to be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Changes, PathWatchChangeTest,
    testing::Values(
        ChangeCase{"Nothing", [](const std::string&) {}, false},
        ChangeCase{"OtherNameBeside", [](const std::string& r) { std::ofstream(r + "/a/b/other"); },
                   false},
        ChangeCase{"OtherFolderOnTheWayLevel",
                   [](const std::string& r) { mkdir((r + "/a/elsewhere").c_str(), 0700); }, false},
        ChangeCase{"ContentWritten",
                   [](const std::string& r) { std::ofstream(r + "/a/b/file") << "new"; }, true},
        ChangeCase{"FileRemoved", [](const std::string& r) { unlink((r + "/a/b/file").c_str()); },
                   true},
        ChangeCase{"FileReplacedByRename",
                   [](const std::string& r) {
                       // The file is written in full under another name first; the rename then
                       // puts a different inode behind the watched name.
                       std::ofstream(r + "/a/b/next") << "new";
                       std::rename((r + "/a/b/next").c_str(), (r + "/a/b/file").c_str());
                   },
                   true},
        ChangeCase{"FileMadeUnreadable",
                   [](const std::string& r) { chmod((r + "/a/b/file").c_str(), 0); }, true},
        ChangeCase{"MissingFolderCreated",
                   [](const std::string& r) { mkdir((r + "/a/gone").c_str(), 0700); }, true},
        ChangeCase{"FolderOnTheWayOpened",
                   [](const std::string& r) { chmod((r + "/a").c_str(), 0755); }, true},
        ChangeCase{
            "FolderOnTheWayRenamed",
            [](const std::string& r) { std::rename((r + "/a").c_str(), (r + "/moved").c_str()); },
            true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PathWatchTest, WatchingAgainStartsAfresh)
{
    platform::PathWatch watch;
    ASSERT_TRUE(watch.watch(watched()));
    // The second watch finds "gone" in place, so creating the file inside it must now be noticed
    // too.
    mkdir((root + "/a/gone").c_str(), 0700);
    EXPECT_FALSE(watch.unchanged());
    ASSERT_TRUE(watch.watch(watched()));
    EXPECT_TRUE(watch.unchanged());
    std::ofstream(root + "/a/gone/missing");
    EXPECT_FALSE(watch.unchanged());
}

TEST_F(PathWatchTest, RefusesPathsItCannotVouchFor)
{
    symlink((root + "/a/b/file").c_str(), (root + "/link").c_str());
    for (const std::string& path :
         {std::string("relative/file"), std::string(), root + "/a/../a/b/file",
          root + "/./a/b/file", root + "/link"}) {
        platform::PathWatch watch;
        // One refused path fails the whole list, although the first path is good. unchanged then
        // answers false, as it does for an object that was never given a list, so the caller looks
        // for itself.
        EXPECT_FALSE(watch.watch({root + "/a/b/file", path})) << path;
        EXPECT_FALSE(watch.unchanged()) << path;
    }
    platform::PathWatch never;
    EXPECT_FALSE(never.unchanged());
}

} // namespace
