#include "platform/system/AtomicFile.h"
#include "tests/support/Folder.h"
#include "tests/support/TestVolume.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using namespace testsupport;
using namespace std::string_literals;

namespace {

TEST(ReadWholeFile, GivesEveryByteOrTheErrno)
{
    TemporaryFolder folder;
    const std::string file = folder.path() + "/a.dat";
    // Longer than one read, with NUL bytes and no final line end.
    std::string contents = "[MAIN]\0\r\n"s;
    for (int i = 0; i < 200000; ++i)
        contents += static_cast<char>(i * 31);
    writeFile(file, contents);
    const auto read = readWholeFile(file);
    ASSERT_TRUE(read) << std::strerror(read.error());
    EXPECT_EQ(read.value(), contents);
    // A file that tells no size of its own is read to its end all the same.
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    const std::string expected{std::istreambuf_iterator<char>(cmdline), {}};
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(readWholeFile("/proc/self/cmdline").value(), expected);

    EXPECT_EQ(readWholeFile(folder.path() + "/none").error(), ENOENT);
    EXPECT_EQ(readWholeFile(folder.path()).error(), EISDIR);
    // A FIFO in the file's place is refused at once instead of waiting for a writer.
    const std::string fifo = folder.path() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(readWholeFile(fifo).error(), EINVAL);
}

// Files other than the replaced one in the folder: a replacement leaves no temporary file.
std::vector<std::string> othersIn(const std::string& folder, const std::string& name)
{
    std::vector<std::string> names = namesIn(folder);
    std::erase(names, name);
    return names;
}

class ReplaceFile : public testing::TestWithParam<VolumeKind> {
protected:
    void SetUp() override
    {
        if (const std::string reason = unavailableReason(GetParam()); !reason.empty())
            GTEST_SKIP() << volumeKindName(GetParam()) << " volume: " << reason;
        volume_ = makeVolume(GetParam());
    }

    std::string folder() const { return volume_->root(); }

private:
    std::unique_ptr<TestVolume> volume_;
};

TEST_P(ReplaceFile, WritesANewFileInOneStepAndKeepsTheOldFilesMode)
{
    const std::string file = folder() + "/a.dat";
    const mode_t mask = ::umask(027);
    const auto created = replaceFileAtomically(file, "one");
    ::umask(mask);
    ASSERT_TRUE(created) << std::strerror(created.error());
    EXPECT_EQ(readFile(file), "one");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    const mode_t createdMode = info.st_mode & 07777;
    // exFAT keeps no permission bits of its own.
    if (GetParam() != VolumeKind::Exfat) {
        EXPECT_EQ(createdMode, 0640u);
    }

    // A reader that has the old file open goes on reading the old file whole.
    const int reader = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    if (GetParam() != VolumeKind::Exfat) {
        ASSERT_EQ(::chmod(file.c_str(), 0604), 0);
    }
    const auto replaced = replaceFileAtomically(file, "two, longer");
    ASSERT_TRUE(replaced) << std::strerror(replaced.error());
    char old[16] = {};
    EXPECT_EQ(::read(reader, old, sizeof old), 3);
    ::close(reader);
    EXPECT_EQ(std::string(old), "one");
    EXPECT_EQ(readFile(file), "two, longer");
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, GetParam() != VolumeKind::Exfat ? 0604u : createdMode);
    EXPECT_EQ(othersIn(folder(), "a.dat"), std::vector<std::string>{});
}

// Volumes with symbolic links; exFAT has none.
class ReplaceFileWithLinks : public ReplaceFile {};

TEST_P(ReplaceFileWithLinks, ReplacesTheTargetOfALinkAndKeepsTheLink)
{
    const std::string target = folder() + "/real.dat";
    const std::string link = folder() + "/link.dat";
    writeFile(target, "old");
    ASSERT_EQ(::symlink("real.dat", link.c_str()), 0);
    ASSERT_TRUE(replaceFileAtomically(link, "new"));
    struct stat info {};
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(readFile(target), "new");
}

// exFAT through FUSE has no unnamed files: the named temporary file stands in.
std::string volumeName(const testing::TestParamInfo<VolumeKind>& info)
{
    return volumeKindName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Volumes, ReplaceFile,
                         testing::Values(VolumeKind::Disk, VolumeKind::Tmpfs, VolumeKind::Exfat),
                         volumeName);
INSTANTIATE_TEST_SUITE_P(Volumes, ReplaceFileWithLinks,
                         testing::Values(VolumeKind::Disk, VolumeKind::Tmpfs), volumeName);

TEST(ReplaceFileAtomically, FailsWithTheErrnoAndLeavesEverythingAsItWas)
{
    TemporaryFolder folder;
    EXPECT_EQ(replaceFileAtomically(folder.path() + "/none/a.dat", "x").error(), ENOENT);
    // In the place of a folder the rename fails, and the written temporary file goes again.
    const std::string sub = folder.path() + "/sub";
    ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
    EXPECT_EQ(replaceFileAtomically(sub, "x").error(), EISDIR);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"sub"});

    // A read-only file stays as it is, though the folder would let a rename replace it (root
    // may write any file).
    if (::geteuid() == 0)
        return;
    const std::string file = folder.path() + "/a.dat";
    writeFile(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_EQ(replaceFileAtomically(file, "new").error(), EACCES);
    EXPECT_EQ(readFile(file), "old");
}

} // namespace
