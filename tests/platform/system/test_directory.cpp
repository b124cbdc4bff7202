/*
 * Checks how folders are listed, opened and identified, using real entries in a temporary folder.
 * Listing goes through a callback that receives each name with its kind and can end the walk;
 * failures come back as errno values. Opening is tried under different mode bits and with paths
 * about and beyond PATH_MAX, and the opened descriptor is then listed to prove that it leads to
 * the right folder. The last test moves the current folder of the whole process and sets it back
 * at its end.
 */
#include "platform/system/CurrentFolder.h"
#include "platform/system/Directory.h"
#include "platform/system/OpenFolder.h"
#include "tests/support/DeepFolder.h"
#include "tests/support/Folder.h"
#include "tests/support/OrdinaryUser.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

class Folder : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a listing holds just what that test made.
    const testsupport::TemporaryFolder temp_{"DirEntries"};
};

// The system promises no order of entries, so the names are sorted before they are compared. A
// failed read is reported here, because the names alone would look like those of an empty or
// shorter folder.
std::vector<std::string> namesOf(const FileDescriptor& folder)
{
    std::vector<std::string> names;
    const SysResult<void> read =
        forEachEntry(folder, [&](std::string_view name, EntryKind, std::uint64_t) {
            names.emplace_back(name);
            return true;
        });
    EXPECT_TRUE(read) << std::strerror(read.error());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST_F(Folder, EntriesComeWithTheKindOfWhatTheyLeadTo)
{
    temp_.makeFile("file");
    ASSERT_EQ(mkdir(temp_.at("dir").c_str(), 0755), 0);
    ASSERT_EQ(symlink("file", temp_.at("to-file").c_str()), 0);
    ASSERT_EQ(symlink("dir", temp_.at("to-dir").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", temp_.at("dangling").c_str()), 0);
    ASSERT_EQ(mkfifo(temp_.at("fifo").c_str(), 0644), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = temp_.at("socket");
    // Strictly less, because copy() writes no final NUL: the zeroed address must keep at least one
    // byte after the path.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    std::map<std::string, EntryKind> seen;
    EXPECT_TRUE(
        forEachEntry(temp_.path(), [&](std::string_view name, EntryKind kind, std::uint64_t) {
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
        temp_.makeFile(name);
    int visits = 0;
    // The callback returns true for the first entry (1 < 2) and false for the second (2 < 2), so
    // the third is not visited. Stopping early still counts as success.
    EXPECT_TRUE(forEachEntry(
        temp_.path(), [&](std::string_view, EntryKind, std::uint64_t) { return ++visits < 2; }));
    EXPECT_EQ(visits, 2);
    EXPECT_EQ(forEachEntry(temp_.at("missing"),
                           [](std::string_view, EntryKind, std::uint64_t) { return true; })
                  .error(),
              ENOENT);
    temp_.makeFile("plain");
    EXPECT_EQ(forEachEntry(temp_.at("plain"),
                           [](std::string_view, EntryKind, std::uint64_t) { return true; })
                  .error(),
              ENOTDIR);
}

// As an ordinary user meets them: a folder is listed only where it may be both read and searched.
TEST_F(Folder, OpeningAFolderNeedsTheRightsToReadAndToSearchIt)
{
    struct Case {
        const char* name;
        mode_t mode;
        int error;
    };
    // Owner and others lack the same right in each refused case, so it does not matter which of
    // them the ordinary user is: 0644 lets both read but not search, 0311 lets both search but not
    // read.
    const Case cases[] = {{"Open", 0755, 0}, {"NoExec", 0644, EACCES}, {"NoRead", 0311, EACCES}};
    ASSERT_EQ(chmod(temp_.path().c_str(), 0755), 0);
    if (!testsupport::ordinaryUserReaches(temp_.path()))
        GTEST_SKIP() << "an ordinary user cannot reach " << temp_.path()
                     << ": a folder above it is closed to others; set TMPDIR to one that is not";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = temp_.at(c.name);
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        // The umask can take bits away from mkdir's mode but not from chmod's, so the exact mode
        // is set in a second step.
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        EXPECT_EQ(testsupport::asOrdinaryUser([&] {
                      const SysResult<FileDescriptor> opened = openFolder(path);
                      return opened ? 0 : opened.error();
                  }),
                  c.error);
        // Gives the owner back the right to read and search the folder, whatever the case took
        // away.
        ASSERT_EQ(chmod(path.c_str(), 0755), 0);
    }
    temp_.makeFile("plain");
    EXPECT_EQ(openFolder(temp_.at("missing")).error(), ENOENT);
    EXPECT_EQ(openFolder(temp_.at("plain")).error(), ENOTDIR);
    EXPECT_EQ(openFolder(temp_.at("plain/sub")).error(), ENOTDIR);
}

TEST_F(Folder, AFolderDeeperThanThePathLimitIsOpenedAStretchAtATime)
{
    // 25 folders of 200-byte names: a path of over 5,000 bytes.
    testsupport::DeepFolder deep(temp_.path(), "Deep_" + std::string(195, 'd'), 25);
    deep.file("File_19.TXT");
    const std::string& path = deep.path();
    ASSERT_GT(path.size(), std::size_t{PATH_MAX});
    // A control: the kernel refuses this path in one call, so the opens below can succeed only by
    // going in parts.
    ASSERT_EQ(open(path.c_str(), O_RDONLY | O_DIRECTORY), -1);
    ASSERT_EQ(errno, ENAMETOOLONG);

    for (const std::string& spelt : {path, path + "/", path + "//."}) {
        const SysResult<FileDescriptor> opened = openFolder(spelt);
        ASSERT_TRUE(opened) << std::strerror(opened.error());
        EXPECT_EQ(namesOf(opened.value()), std::vector<std::string>{"File_19.TXT"});
    }
    EXPECT_EQ(entryKind(path), EntryKind::Directory);
    EXPECT_EQ(entryKind(path + "/"), EntryKind::Directory);
    EXPECT_EQ(entryKind(path + "/File_19.TXT"), EntryKind::RegularFile);
    // A missing entry gives no error here: it has the same kind as a FIFO or a dangling link.
    EXPECT_EQ(entryKind(path + "/Missing"), EntryKind::Other);
    EXPECT_EQ(openFolder(path + "/File_19.TXT").error(), ENOTDIR);
    EXPECT_EQ(openFolder(path + "/Missing").error(), ENOENT);
}

// Paths of every length about the limit of one call, which the last stretch gets "/." added
// to: each opened, whether in one call or cut in two.
TEST_F(Folder, PathsAboutTheLimitOfOneCallAreOpened)
{
    // PATH_MAX counts the final NUL. With a PATH_MAX of 4096, a path of 4093 bytes still fits with
    // "/." added (4095), one of 4094 fits only without it, and one of 4096 does not fit at all.
    for (const std::size_t below : {3, 2, 1, 0}) {
        const std::size_t length = PATH_MAX - below;
        SCOPED_TRACE("a path of " + std::to_string(length) + " bytes");
        // Folders of 200-byte names, then one whose name makes up the rest.
        const std::size_t room = length - temp_.path().size() - 1;
        // Taking 50 off first leaves the last name 50 to 250 bytes, never empty and within the
        // usual limit of 255. With a temporary path of 20 bytes and a length of 4093, room is
        // 4072, levels is 4022 / 201 = 20, and the last name gets 4072 - 4020 = 52 bytes.
        const std::size_t levels = (room - 50) / 201;
        testsupport::DeepFolder deep(temp_.path(), std::string(200, 'd'), static_cast<int>(levels));
        testsupport::DeepFolder last(deep.path(), std::string(room - levels * 201, 'e'), 1);
        last.file("File.TXT");
        ASSERT_EQ(last.path().size(), length);
        const SysResult<FileDescriptor> opened = openFolder(last.path());
        ASSERT_TRUE(opened) << std::strerror(opened.error());
        EXPECT_EQ(namesOf(opened.value()), std::vector<std::string>{"File.TXT"});
    }
}

TEST_F(Folder, AnOpenFolderCanBeReadAgainFromItsFirstEntry)
{
    for (const char* name : {"a", "b"})
        temp_.makeFile(name);
    const SysResult<FileDescriptor> opened = openFolder(temp_.path());
    ASSERT_TRUE(opened);
    EXPECT_EQ(namesOf(opened.value()), (std::vector<std::string>{"a", "b"}));
    temp_.makeFile("c");
    // The first listing left the descriptor at the end of the folder, so this one must start over;
    // it also finds the file made after the opening.
    EXPECT_EQ(namesOf(opened.value()), (std::vector<std::string>{"a", "b", "c"}));
}

// The kernel fails the read of a process's descriptor folder once the process is gone: the
// failure comes back as such, never as the end of a folder that looks empty.
TEST(FolderRead, AReadThatFailsIsReportedAndNotTakenForTheEnd)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        pause();
        _exit(0);
    }
    const SysResult<FileDescriptor> opened = openFolder("/proc/" + std::to_string(child) + "/fd");
    kill(child, SIGKILL);
    // A killed process keeps its number until it is reaped, so the read must come after this. The
    // opening is checked only afterwards too: a failed ASSERT returns at once and would leave the
    // child paused.
    waitpid(child, nullptr, 0);
    ASSERT_TRUE(opened) << std::strerror(opened.error());
    const SysResult<void> read = forEachEntry(
        opened.value(), [](std::string_view, EntryKind, std::uint64_t) { return true; });
    EXPECT_FALSE(read);
    EXPECT_EQ(read.error(), ENOENT);
}

TEST_F(Folder, CurrentFolderAndItsIdentity)
{
    const std::optional<std::string> before = currentFolder();
    ASSERT_TRUE(setCurrentFolder(temp_.path() + "/"));
    // The trailing slash given above is not part of the answer.
    EXPECT_EQ(currentFolder(), temp_.path());
    temp_.makeFile("plain");
    EXPECT_FALSE(setCurrentFolder(temp_.at("plain")));
    EXPECT_EQ(currentFolder(), temp_.path());
    ASSERT_EQ(mkdir(temp_.at("other").c_str(), 0755), 0);
    // Two spellings of one folder must give the same identity, so it cannot rest on the path's
    // text.
    EXPECT_EQ(folderId(temp_.path()), folderId(temp_.path() + "//."));
    EXPECT_NE(folderId(temp_.path()), folderId(temp_.at("other")));
    EXPECT_FALSE(folderId(temp_.at("plain")));
    if (before)
        setCurrentFolder(*before);
}
