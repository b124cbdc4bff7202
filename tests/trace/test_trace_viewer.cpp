#include "TraceTestSupport.h"
#include "support/Command.h"
#include "trace/TraceRecord.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Block = std::vector<std::uint8_t>;

// The viewer's answer to one message sent on a connection of its own.
std::optional<std::uint8_t> sendRaw(const std::string& socketPath, const Block& block)
{
    const auto fd = connectRaw(socketPath);
    if (!fd || send(fd.get(), block.data(), block.size(), MSG_NOSIGNAL) < 0)
        return std::nullopt;
    std::uint8_t answer = 0;
    if (recv(fd.get(), &answer, 1, 0) != 1)
        return std::nullopt;
    return answer;
}

using TraceViewerTest = TraceEnvironment;

TEST_F(TraceViewerTest, PrintsEachRecordAsOneLineAndAnswersIt)
{
    ViewerProcess viewer({"--print"}, mainSocket());
    ASSERT_TRUE(viewer.started()) << viewer.errorOutput();
    struct stat folder {};
    ASSERT_EQ(lstat(socketFolder().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    EXPECT_EQ(sendRaw(mainSocket(), trace::encodeTraceLine(1, "Abc.Def", "/tmp/A.TXT")), 0);
    EXPECT_EQ(sendRaw(mainSocket(), trace::encodeTraceLine(2, "app", "tab\there\nand\x1b[2J")), 0);
    const auto first = viewer.nextLine();
    ASSERT_TRUE(first);
    const auto printed = parsePrinted(*first);
    ASSERT_TRUE(printed) << *first;
    EXPECT_EQ(printed->application, "Abc.Def");
    EXPECT_EQ(printed->text, "/tmp/A.TXT");
    // Control characters cannot break the line or steer the terminal.
    const auto second = viewer.nextLine();
    ASSERT_TRUE(second);
    EXPECT_EQ(parsePrinted(*second)->text, "tab\\there\\nand\\x1b[2J");

    EXPECT_EQ(viewer.stop(), 0);
    EXPECT_NE(access(mainSocket().c_str(), F_OK), 0) << "socket left behind";
}

TEST_F(TraceViewerTest, SatelliteModeListensOnItsOwnSocket)
{
    ViewerProcess satellite({"--satellite", "--print"}, satelliteSocket());
    ASSERT_TRUE(satellite.started()) << satellite.errorOutput();
    EXPECT_NE(access(mainSocket().c_str(), F_OK), 0);
    EXPECT_EQ(sendRaw(satelliteSocket(), trace::encodeTraceLine(1, "a", "to satellite")), 0);
    const auto line = satellite.nextLine();
    ASSERT_TRUE(line);
    EXPECT_EQ(parsePrinted(*line)->text, "to satellite");
}

TEST_F(TraceViewerTest, WindowModeAnswersAndCleansUp)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ViewerProcess viewer({}, mainSocket());
    ASSERT_TRUE(viewer.started()) << viewer.errorOutput();
    EXPECT_EQ(sendRaw(mainSocket(), trace::encodeTraceLine(1, "app", "shown")), 0);
    EXPECT_EQ(sendRaw(mainSocket(), Block(10, 0)), 1);
    EXPECT_FALSE(viewer.nextLine(std::chrono::milliseconds(100))); // lists, prints nothing
    EXPECT_EQ(viewer.stop(), 0);
    EXPECT_NE(access(mainSocket().c_str(), F_OK), 0);
}

struct BadBlock {
    const char* name;
    Block block;
    const char* errorWords;
};

Block withByte(Block block, std::size_t offset, std::uint8_t value)
{
    block[offset] = value;
    return block;
}

class MalformedToViewerTest : public TraceEnvironment,
                              public testing::WithParamInterface<BadBlock> {};

TEST_P(MalformedToViewerTest, ReportsDropsAndGoesOn)
{
    ViewerProcess viewer({"--print"}, mainSocket());
    ASSERT_TRUE(viewer.started()) << viewer.errorOutput();
    EXPECT_EQ(sendRaw(mainSocket(), GetParam().block), 1);
    EXPECT_NE(viewer.errorOutput().find(GetParam().errorWords), std::string::npos)
        << viewer.errorOutput();
    // Nothing printed for it, and the next good record still comes through.
    EXPECT_EQ(sendRaw(mainSocket(), trace::encodeTraceLine(1, "app", "after")), 0);
    const auto line = viewer.nextLine();
    ASSERT_TRUE(line);
    EXPECT_EQ(parsePrinted(*line)->text, "after");
}

const Block kGood = trace::encodeTraceLine(1, "app", "0123456789");

INSTANTIATE_TEST_SUITE_P(
    Blocks, MalformedToViewerTest,
    testing::Values(BadBlock{"Empty", {}, "shorter"}, BadBlock{"Short", Block(100, 0), "shorter"},
                    BadBlock{"Truncated", Block(kGood.begin(), kGood.end() - 1), "does not match"},
                    BadBlock{"NegativeLength", withByte(kGood, 11, 0x80), "negative"},
                    BadBlock{"AppNameUnterminated",
                             [] {
                                 Block b = kGood;
                                 std::fill_n(b.begin() + 16, 128, 'a');
                                 return b;
                             }(),
                             "application name"},
                    BadBlock{"TerminatorMissing", withByte(kGood, 234, 'x'), "terminator"},
                    BadBlock{"Oversized", Block(std::size_t{100} * 1024, 0), "more than"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(TraceViewerTest, RefusesConnectionsOfOtherUsers)
{
    if (!canSwitchUser())
        GTEST_SKIP() << "needs root to act as another user";
    ViewerProcess viewer({"--print"}, mainSocket());
    ASSERT_TRUE(viewer.started()) << viewer.errorOutput();
    const std::string socketPath = mainSocket();
    const int result = runAsOtherUser([&] {
        const auto answer = sendRaw(socketPath, trace::encodeTraceLine(1, "intruder", "x"));
        return answer ? 1 : 0;
    });
    EXPECT_EQ(result, 0) << "the viewer answered another user";
    EXPECT_NE(viewer.errorOutput().find("refused a connection from user 65534"), std::string::npos)
        << viewer.errorOutput();
    EXPECT_FALSE(viewer.nextLine(std::chrono::milliseconds(200)));
}

// A socket file whose listener has gone without removing it.
void leaveStaleSocket(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
}

TEST_F(TraceViewerTest, ReplacesAStaleSocketButNotALiveOneNorAFile)
{
    {
        ViewerProcess first({"--print"}, mainSocket());
        ASSERT_TRUE(first.started());
        ViewerProcess second({"--print"}, mainSocket());
        EXPECT_EQ(second.waitForExit(std::chrono::milliseconds(10000)), 1);
        EXPECT_NE(second.errorOutput().find("already listening"), std::string::npos);
        // The one that gave up leaves the other's socket in place.
        EXPECT_EQ(sendRaw(mainSocket(), kGood), 0);
    }

    leaveStaleSocket(mainSocket());
    {
        ViewerProcess replacing({"--print"}, mainSocket());
        EXPECT_TRUE(replacing.started()) << replacing.errorOutput();
    }

    std::ofstream(mainSocket()) << "not a socket";
    ViewerProcess blocked({"--print"}, mainSocket());
    EXPECT_EQ(blocked.waitForExit(std::chrono::milliseconds(10000)), 1);
    EXPECT_NE(blocked.errorOutput().find("is not a socket"), std::string::npos);
    struct stat info {};
    EXPECT_EQ(lstat(mainSocket().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
}

TEST_F(TraceViewerTest, RefusesAFolderThatIsNotPrivate)
{
    ASSERT_EQ(mkdir(path("elsewhere").c_str(), 0700), 0);
    ASSERT_EQ(symlink(path("elsewhere").c_str(), socketFolder().c_str()), 0);
    ViewerProcess linked({"--print"}, mainSocket());
    EXPECT_EQ(linked.waitForExit(std::chrono::milliseconds(10000)), 1);
    EXPECT_NE(linked.errorOutput().find("not a folder of this user"), std::string::npos)
        << linked.errorOutput();
    ASSERT_EQ(unlink(socketFolder().c_str()), 0);

    ASSERT_EQ(mkdir(socketFolder().c_str(), 0755), 0);
    ViewerProcess open({"--print"}, mainSocket());
    EXPECT_EQ(open.waitForExit(std::chrono::milliseconds(10000)), 1);
    EXPECT_NE(open.errorOutput().find("closed to everyone else"), std::string::npos);
}

TEST(TraceViewerOptionsTest, UnknownOptionShowsUsage)
{
    EXPECT_EQ(testsupport::runCommand({viewerPath(), "--bogus"}).status, 2);
    EXPECT_EQ(testsupport::runCommand({viewerPath(), "--help"}).status, 0);
}

} // namespace
