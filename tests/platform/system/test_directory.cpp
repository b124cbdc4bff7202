#include "platform/system/CurrentFolder.h"
#include "platform/system/Directory.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace platform;

namespace {

class Folder : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/DirEntries-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root_ = name;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    std::string at(const std::string& name) const { return root_ + "/" + name; }
    void touch(const std::string& name) const
    {
        close(open(at(name).c_str(), O_CREAT | O_WRONLY, 0644));
    }
    std::string root_;
};

} // namespace

TEST_F(Folder, EntriesComeWithTheKindOfWhatTheyLeadTo)
{
    touch("file");
    ASSERT_EQ(mkdir(at("dir").c_str(), 0755), 0);
    ASSERT_EQ(symlink("file", at("to-file").c_str()), 0);
    ASSERT_EQ(symlink("dir", at("to-dir").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", at("dangling").c_str()), 0);
    ASSERT_EQ(mkfifo(at("fifo").c_str(), 0644), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = at("socket");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    std::map<std::string, EntryKind> seen;
    EXPECT_TRUE(forEachEntry(root_, [&](std::string_view name, EntryKind kind) {
        seen[std::string(name)] = kind;
        return true;
    }));
    close(sock);
    const std::map<std::string, EntryKind> expected = {
        {"file", EntryKind::RegularFile},    {"dir", EntryKind::Directory},
        {"to-file", EntryKind::RegularFile}, {"to-dir", EntryKind::Directory},
        {"dangling", EntryKind::Other},      {"fifo", EntryKind::Other},
        {"socket", EntryKind::Other}};
    EXPECT_EQ(seen, expected);
}

TEST_F(Folder, VisitingStopsWhenAskedAndAMissingFolderIsReported)
{
    for (const char* name : {"a", "b", "c"})
        touch(name);
    int visits = 0;
    EXPECT_TRUE(forEachEntry(root_, [&](std::string_view, EntryKind) { return ++visits < 2; }));
    EXPECT_EQ(visits, 2);
    EXPECT_FALSE(forEachEntry(at("missing"), [](std::string_view, EntryKind) { return true; }));
    touch("plain");
    EXPECT_FALSE(forEachEntry(at("plain"), [](std::string_view, EntryKind) { return true; }));
}

TEST_F(Folder, CurrentFolderAndItsIdentity)
{
    const std::optional<std::string> before = currentFolder();
    ASSERT_TRUE(setCurrentFolder(root_ + "/"));
    EXPECT_EQ(currentFolder(), root_);
    touch("plain");
    EXPECT_FALSE(setCurrentFolder(at("plain")));
    EXPECT_EQ(currentFolder(), root_);
    ASSERT_EQ(mkdir(at("other").c_str(), 0755), 0);
    EXPECT_EQ(folderId(root_), folderId(root_ + "//."));
    EXPECT_NE(folderId(root_), folderId(at("other")));
    EXPECT_FALSE(folderId(at("plain")));
    if (before)
        setCurrentFolder(*before);
}
