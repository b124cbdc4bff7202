/*
 * Runs the viewer as a process of its own and checks it from outside: its answers on the socket,
 * the lines it prints, its error output and its exit status. A typical test starts a
 * ViewerProcess, makes sure that it listens, sends raw blocks and compares the answer byte, 0 for
 * a record taken and 1 for one dropped, with what was printed. Further tests put the viewer under
 * strain with malformed blocks, hostile senders, too few descriptors, a lost socket file or an
 * output that nobody reads. They check that it goes on serving or ends with a stated reason.
 */
#include "tests/support/Command.h"
#include "tests/trace/TraceTestSupport.h"
#include "trace/TraceRecord.h"
#include "trace/viewer/TraceServer.h"
#include "trace/viewer/ViewerOptions.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Block = std::vector<std::uint8_t>;

// The viewer's answer to one message sent on a connection of its own.
std::optional<std::uint8_t> sendRaw(const std::string& socketPath, const Block& block)
{
    // Each way of getting no answer gives nullopt: no connection, a failed send, or a viewer that
    // closes without answering. MSG_NOSIGNAL turns a closed peer into an error, where a SIGPIPE
    // would end the test program. The connection closes on return.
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
    // lstat does not follow links, so a symbolic link in the folder's place would show its own
    // mode and fail the check.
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
    // Tab and newline are printed as a backslash and a letter, the escape byte as a backslash, x
    // and two capital hexadecimal digits. The "[2J" after it passes unchanged, harmless without
    // the escape byte.
    EXPECT_EQ(parsePrinted(*second)->text, "tab\\there\\nand\\x1B[2J");

    // An end that was asked for gives status 0, unlike the status 1 of a viewer that gives up.
    EXPECT_EQ(viewer.stop(), 0);
    EXPECT_NE(access(mainSocket().c_str(), F_OK), 0) << "socket left behind";
}

TEST_F(TraceViewerTest, SatelliteModeListensOnItsOwnSocket)
{
    ViewerProcess satellite({"--satellite", "--print"}, satelliteSocket());
    ASSERT_TRUE(satellite.started()) << satellite.errorOutput();
    // A satellite that made the main socket as well would be taken for the main viewer.
    EXPECT_NE(access(mainSocket().c_str(), F_OK), 0);
    EXPECT_EQ(sendRaw(satelliteSocket(), trace::encodeTraceLine(1, "a", "to satellite")), 0);
    const auto line = satellite.nextLine();
    ASSERT_TRUE(line);
    EXPECT_EQ(parsePrinted(*line)->text, "to satellite");
}

TEST_F(TraceViewerTest, WindowModeAnswersAndCleansUp)
{
    // Qt's offscreen platform needs no display. It must be set before the viewer starts, as the
    // process inherits its environment at that moment.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ViewerProcess viewer({}, mainSocket());
    ASSERT_TRUE(viewer.started()) << viewer.errorOutput();
    EXPECT_EQ(sendRaw(mainSocket(), trace::encodeTraceLine(1, "app", "shown")), 0);
    // Ten bytes are too short for a record, and window mode has to refuse them as print mode does.
    EXPECT_EQ(sendRaw(mainSocket(), Block(10, 0)), 1);
    EXPECT_FALSE(viewer.nextLine(std::chrono::milliseconds(100))); // lists, prints nothing
    EXPECT_EQ(viewer.stop(), 0);
    EXPECT_NE(access(mainSocket().c_str(), F_OK), 0);
}

// errorWords is a piece of the report expected for the block, which shows that it was dropped for
// the reason the row is about and not by some other check.
struct BadBlock {
    const char* name;
    Block block;
    const char* errorWords;
};

// The block is taken by value, so kGood stays as it is for the other rows. The offset must lie
// inside the block.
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

// The ten characters of text fix the offsets that the rows change: with a text of another length
// the terminator would not be at 234.
const Block kGood = trace::encodeTraceLine(1, "app", "0123456789");

// Each row but the first two and the last is kGood with one thing wrong. In NegativeLength the
// 0x80 at offset 11 sets the sign bit of the length. Oversized is all zeros and so malformed in
// other ways too, but the report must be about its size, which is looked at first.
INSTANTIATE_TEST_SUITE_P(
    Blocks, MalformedToViewerTest,
    testing::Values(BadBlock{"Empty", {}, "shorter"}, BadBlock{"Short", Block(100, 0), "shorter"},
                    BadBlock{"Truncated", Block(kGood.begin(), kGood.end() - 1), "does not match"},
                    BadBlock{"NegativeLength", withByte(kGood, 11, 0x80), "negative"},
                    BadBlock{"AppNameUnterminated",
                             [] {
                                 // Letters fill 128 bytes from offset 16 on, so no zero byte is
                                 // left among them to end the name.
                                 Block b = kGood;
                                 std::fill_n(b.begin() + 16, 128, 'a');
                                 return b;
                             }(),
                             "application name"},
                    BadBlock{"TerminatorMissing", withByte(kGood, 234, 'x'), "terminator"},
                    BadBlock{"Oversized", Block(100 * 1024, 0), "more than"}),
    [](const auto& row) { return std::string(row.param.name); });

// The viewer's open files, to see that what a client leaves behind is given back.
std::size_t openFilesOf(pid_t pid)
{
    // The folder has one entry for each open descriptor. The iterator throws if the process is no
    // longer there.
    const std::filesystem::path folder = "/proc/" + std::to_string(pid) + "/fd";
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator()));
}

// Once the viewer has seen to the connections that have gone.
std::size_t settledOpenFilesOf(pid_t pid)
{
    // Settled means five comparisons in a row without a change, 10 ms apart. A count of 9 followed
    // by 8s ends the loop at the sixth 8: the first one differs from 9 and sets same to 0, the
    // next five bring it to 5. There is no upper limit on the wait.
    std::size_t count = openFilesOf(pid);
    for (int same = 0; same < 5;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::size_t now = openFilesOf(pid);
        same = now == count ? same + 1 : 0;
        count = now;
    }
    return count;
}

// The number that the viewer's next file would get.
rlim_t lowestFreeFileOf(pid_t pid)
{
    // A new descriptor gets the lowest number not in use, and RLIMIT_NOFILE bounds that number,
    // not how many are open. With 0, 1, 2 and 4 in use the result is 3, and a limit of 3 leaves
    // the process unable to open anything, though 4 stays open.
    std::set<rlim_t> used;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
        used.insert(std::stoul(entry.path().filename().string()));
    rlim_t free = 0;
    while (used.count(free))
        ++free;
    return free;
}

using Connections = std::vector<platform::FileDescriptor>;

// Connections that fail are left out, so the result can be shorter than count; a caller that needs
// them all checks the size. They close when the result is destroyed.
Connections connectMany(const std::string& socketPath, int count)
{
    Connections held;
    for (int i = 0; i < count; ++i)
        if (auto fd = connectRaw(socketPath))
            held.push_back(std::move(fd));
    return held;
}

// What a hostile sender leaves: a record of text "hostile" may be printed, nothing else.
const Block kHostile = trace::encodeTraceLine(1, "intruder", "hostile");

struct HostileCase {
    const char* name;
    // Does its harm; the connections it returns stay open while the own user's record goes in.
    std::function<Connections(const std::string& socketPath)> act;
    // When set, act runs inside runAsOtherUser and its connections are gone before the own user's
    // record is sent. The test is skipped where the user cannot be switched.
    bool asOtherUser = false;
};

class HostileClientTest : public TraceEnvironment,
                          public testing::WithParamInterface<HostileCase> {};

TEST_P(HostileClientTest, ViewerKeepsServingItsOwnUser)
{
    if (GetParam().asOtherUser && !canSwitchUser())
        GTEST_SKIP() << "needs root to act as another user";
    ViewerProcess viewer({"--print"}, mainSocket());
    ASSERT_TRUE(viewer.started()) << viewer.errorOutput();
    ASSERT_EQ(sendRaw(mainSocket(), trace::encodeTraceLine(1, "app", "before")), 0);
    ASSERT_TRUE(viewer.nextLine());
    // Counted after a whole exchange and once the number stands still, so the connection of
    // "before" is no longer in it. The count at the end must come back to exactly this.
    const std::size_t openFiles = settledOpenFilesOf(viewer.pid());

    {
        // The block bounds the life of held: at its end the client's side closes, and only then
        // can the viewer's count of open files come down.
        Connections held;
        if (GetParam().asOtherUser) {
            const std::string socketPath = mainSocket();
            // Nothing is kept of what act returns, so held stays empty for this kind of row.
            EXPECT_EQ(runAsOtherUser([&] {
                          GetParam().act(socketPath);
                          return 0;
                      }),
                      0);
        } else {
            held = GetParam().act(mainSocket());
        }
        EXPECT_EQ(sendRaw(mainSocket(), trace::encodeTraceLine(1, "app", "after")), 0);
        std::optional<PrintedRecord> printed;
        // Hostile records may be printed ahead of "after", so lines are read until it comes. If
        // the lines run out first, printed holds the last one or nothing, and the checks behind
        // the loop fail.
        while (const auto line = viewer.nextLine()) {
            printed = parsePrinted(*line);
            ASSERT_TRUE(printed) << *line;
            if (printed->text == "after")
                break;
            EXPECT_EQ(printed->text, "hostile");
            EXPECT_FALSE(GetParam().asOtherUser) << "printed another user's record";
        }
        ASSERT_TRUE(printed);
        EXPECT_EQ(printed->text, "after");
    }
    // Every connection the hostile client made is closed again once it has gone.
    for (int wait = 0; wait < 200 && openFilesOf(viewer.pid()) != openFiles; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The viewer notices hang-ups in its own time, so the loop above has given it up to 200 rounds
    // of 10 ms, two seconds.
    EXPECT_EQ(openFilesOf(viewer.pid()), openFiles);
    // A result of -1 means that the process is still running.
    EXPECT_EQ(viewer.waitForExit(std::chrono::milliseconds(0)), -1) << viewer.errorOutput();
}

INSTANTIATE_TEST_SUITE_P(
    Senders, HostileClientTest,
    testing::Values(
        HostileCase{"ConnectsAndSendsNothing",
                    [](const std::string& socketPath) { return connectMany(socketPath, 1); }},
        HostileCase{"HoldsManyIdleConnections",
                    [](const std::string& socketPath) { return connectMany(socketPath, 500); }},
        HostileCase{"ConnectsAndHangsUpManyTimes",
                    [](const std::string& socketPath) {
                        // The descriptor returned is a temporary that closes at the end of the
                        // statement, so each of the 2000 connections is hung up at once.
                        for (int i = 0; i < 2000; ++i)
                            connectRaw(socketPath);
                        return Connections{};
                    }},
        HostileCase{"SendsAndHangsUpBeforeTheAnswer",
                    [](const std::string& socketPath) {
                        // fd closes at the end of each round with the answer unread, so the viewer
                        // may find its peer gone when it answers.
                        for (int i = 0; i < 200; ++i) {
                            const auto fd = connectRaw(socketPath);
                            send(fd.get(), kHostile.data(), kHostile.size(), MSG_NOSIGNAL);
                        }
                        return Connections{};
                    }},
        HostileCase{"FloodsRecordsAndNeverReadsAnAnswer",
                    [](const std::string& socketPath) {
                        Connections held = connectMany(socketPath, 1);
                        const Block malformed(300, 0xff);
                        // Good and malformed blocks take turns, which strains the printing and the
                        // error reports alike. With MSG_DONTWAIT a send that finds the buffer full
                        // fails; a blocking one could hang the test, since it never reads the
                        // answers.
                        for (int i = 0; i < 2000; ++i) {
                            const Block& block = i % 2 ? malformed : kHostile;
                            send(held[0].get(), block.data(), block.size(),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
                        }
                        return held;
                    }},
        HostileCase{"SendsMoreThanTheSocketCanCarry",
                    [](const std::string& socketPath) {
                        Connections held = connectMany(socketPath, 1);
                        // One message of four megabytes. A packet socket refuses a message larger
                        // than its send buffer as a whole and does not cut it, so the viewer may
                        // see no more than a connection that stays silent.
                        const Block huge(4 * 1024 * 1024, 0);
                        send(held[0].get(), huge.data(), huge.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                        return held;
                    }},
        HostileCase{"OtherUserFloods",
                    [](const std::string& socketPath) {
                        Connections held = connectMany(socketPath, 300);
                        // The results of the sends are not looked at, because the viewer may have
                        // closed these connections already. That none of the records is printed is
                        // checked by the test itself.
                        for (const auto& fd : held)
                            send(fd.get(), kHostile.data(), kHostile.size(), MSG_NOSIGNAL);
                        return held;
                    },
                    true}),
    [](const auto& row) { return std::string(row.param.name); });

// gtest finds this function through the type of its argument and prints the row's name in place of
// the bytes of the struct.
void PrintTo(const HostileCase& row, std::ostream* out)
{
    *out << row.name;
}

TEST_F(TraceViewerTest, TakesRecordsUpToTheLimitAndDropsLargerOnesUnread)
{
    ViewerProcess viewer({"--print"}, mainSocket());
    ASSERT_TRUE(viewer.started()) << viewer.errorOutput();
    // The size is that of the encoded record, so the text is shorter by what the encoding adds. A
    // size below kRecordOverhead would wrap around in the subtraction.
    const auto recordOf = [](std::size_t size) {
        return trace::encodeTraceLine(1, "app", std::string(size - trace::kRecordOverhead, 'x'));
    };
    EXPECT_EQ(sendRaw(mainSocket(), recordOf(trace::TraceServer::kMaxRecordSize)), 0);
    const auto line = viewer.nextLine();
    ASSERT_TRUE(line);
    EXPECT_EQ(parsePrinted(*line)->text.size(),
              trace::TraceServer::kMaxRecordSize - trace::kRecordOverhead);
    // Read whole into a buffer of the limit it would be cut without a sign; its size is
    // looked at first.
    EXPECT_EQ(sendRaw(mainSocket(), recordOf(trace::TraceServer::kMaxRecordSize + 1)), 1);
    EXPECT_NE(viewer.errorOutput().find("dropped a record of " +
                                        std::to_string(trace::TraceServer::kMaxRecordSize + 1) +
                                        " bytes"),
              std::string::npos)
        << viewer.errorOutput();
    // The large record must not come out cut down to the limit either.
    EXPECT_FALSE(viewer.nextLine(std::chrono::milliseconds(100)));
}

// Processor time the viewer has used.
std::chrono::milliseconds processorTimeOf(pid_t pid)
{
    // The second field is the command's name in brackets, which may itself hold spaces and
    // brackets, so counting starts after the last closing bracket, where field 3 begins. Fields 14
    // and 15 are added up and turned from ticks into milliseconds: 25 ticks at 100 a second are
    // 250 ms.
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14)
            ticks += std::stol(field); // utime and stime
    return std::chrono::milliseconds(ticks * 1000 / sysconf(_SC_CLK_TCK));
}

// Many connections held open and idle: the quietest make room for a new sender, who is
// answered long before the idle ones would have been closed for their silence.
TEST_F(TraceViewerTest, OutOfFilesClosesTheQuietestConnectionForANewSender)
{
    ViewerProcess viewer({"--print"}, mainSocket());
    ASSERT_TRUE(viewer.started()) << viewer.errorOutput();
    // Ten more than are open now leaves the viewer files for about ten of the 50 connections to
    // come.
    const rlim_t files = settledOpenFilesOf(viewer.pid()) + 10;
    const rlimit limit{files, files};
    ASSERT_EQ(prlimit(viewer.pid(), RLIMIT_NOFILE, &limit, nullptr), 0);
    const Connections held = connectMany(mainSocket(), 50);
    // All 50 succeed although the viewer lacks the files for them: a connect on a Unix socket is
    // done once it stands in the listener's queue, before it is accepted.
    ASSERT_EQ(held.size(), 50u);
    EXPECT_EQ(sendRaw(mainSocket(), trace::encodeTraceLine(1, "app", "made room")), 0);
    const auto line = viewer.nextLine();
    ASSERT_TRUE(line);
    EXPECT_EQ(parsePrinted(*line)->text, "made room");
    std::uint8_t byte = 0;
    // A recv of 0 means that the viewer has closed its side. The first connection made is the one
    // that has been silent longest, so it has to be among those given up.
    EXPECT_EQ(recv(held.front().get(), &byte, 1, 0), 0) << "the quietest connection is kept";
}

// No connection to close: the viewer waits for a file without spinning on its listener.
TEST_F(TraceViewerTest, OutOfFilesWaitsWithoutSpinningAndServesAgainAfter)
{
    ViewerProcess viewer({"--print"}, mainSocket());
    ASSERT_TRUE(viewer.started()) << viewer.errorOutput();
    rlimit before{};
    ASSERT_EQ(prlimit(viewer.pid(), RLIMIT_NOFILE, nullptr, &before), 0);
    // Called only for its wait: the lowest free number is worth reading only while the viewer is
    // not opening or closing files.
    settledOpenFilesOf(viewer.pid());
    // Only the soft limit is lowered. The hard limit stays as it was, so the soft one can be
    // raised again further down without privilege.
    const rlimit limit{lowestFreeFileOf(viewer.pid()), before.rlim_max};
    ASSERT_EQ(prlimit(viewer.pid(), RLIMIT_NOFILE, &limit, nullptr), 0);
    // The connect and the send both succeed without the viewer accepting; the record waits in the
    // kernel until it does.
    const auto own = connectRaw(mainSocket());
    const Block record = trace::encodeTraceLine(1, "app", "waited");
    ASSERT_EQ(send(own.get(), record.data(), record.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(record.size()));

    const auto used = processorTimeOf(viewer.pid());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The bound is half of the time slept. A loop on a listener that stays ready would use up
    // nearly all of the 500 ms, a viewer that waits next to none.
    EXPECT_LT(processorTimeOf(viewer.pid()) - used, std::chrono::milliseconds(250))
        << "spins while no file is left";
    EXPECT_NE(viewer.errorOutput().find("no file left"), std::string::npos);

    ASSERT_EQ(prlimit(viewer.pid(), RLIMIT_NOFILE, &before, nullptr), 0);
    // Set to 1, so that the 0 expected below can only have come from the viewer.
    std::uint8_t answer = 1;
    EXPECT_EQ(recv(own.get(), &answer, 1, 0), 1);
    EXPECT_EQ(answer, 0);
    const auto line = viewer.nextLine();
    ASSERT_TRUE(line);
    EXPECT_EQ(parsePrinted(*line)->text, "waited");
}

TEST_F(TraceViewerTest, RefusesConnectionsOfOtherUsers)
{
    if (!canSwitchUser())
        GTEST_SKIP() << "needs root to act as another user";
    ViewerProcess viewer({"--print"}, mainSocket());
    ASSERT_TRUE(viewer.started()) << viewer.errorOutput();
    const std::string socketPath = mainSocket();
    // The finding comes back as a status: 1 for an answer of whatever value, 0 for none. The path
    // is worked out before the user is switched.
    const int result = runAsOtherUser([&] {
        const auto answer = sendRaw(socketPath, trace::encodeTraceLine(1, "intruder", "x"));
        return answer ? 1 : 0;
    });
    EXPECT_EQ(result, 0) << "the viewer answered another user";
    // The report has to name the user at the other end of the connection, which is 65534 here.
    EXPECT_NE(viewer.errorOutput().find("refused a connection from user 65534"), std::string::npos)
        << viewer.errorOutput();
    EXPECT_FALSE(viewer.nextLine(std::chrono::milliseconds(200)));
}

// A socket file whose listener has gone without removing it.
void leaveStaleSocket(const std::string& path)
{
    // bind creates the file and close does not remove it, so the name stays with nothing behind
    // it. The path must be free, as bind does not replace a file. Copying one byte less than the
    // field holds leaves the last zero of the cleared address as terminator, so a longer path
    // would be cut.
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

    // bind needs the name to be free, so this counts on the first viewer having removed its socket
    // when the block ended.
    leaveStaleSocket(mainSocket());
    {
        ViewerProcess replacing({"--print"}, mainSocket());
        EXPECT_TRUE(replacing.started()) << replacing.errorOutput();
    }

    // The name must be free again here, since a socket file cannot be opened for writing as a
    // plain file can.
    std::ofstream(mainSocket()) << "not a socket";
    ViewerProcess blocked({"--print"}, mainSocket());
    EXPECT_EQ(blocked.waitForExit(std::chrono::milliseconds(10000)), 1);
    EXPECT_NE(blocked.errorOutput().find("is not a socket"), std::string::npos);
    struct stat info {};
    EXPECT_EQ(lstat(mainSocket().c_str(), &info), 0);
    // The viewer may replace a dead socket, but a file of another kind has to be left as it is.
    EXPECT_TRUE(S_ISREG(info.st_mode));
}

TEST_F(TraceViewerTest, RefusesAFolderThatIsNotPrivate)
{
    ASSERT_EQ(mkdir(path("elsewhere").c_str(), 0700), 0);
    // The link leads to a folder that is private itself, so the link alone can be the reason for
    // the refusal.
    ASSERT_EQ(symlink(path("elsewhere").c_str(), socketFolder().c_str()), 0);
    ViewerProcess linked({"--print"}, mainSocket());
    EXPECT_EQ(linked.waitForExit(std::chrono::milliseconds(10000)), 1);
    EXPECT_NE(linked.errorOutput().find("not a folder of this user"), std::string::npos)
        << linked.errorOutput();
    ASSERT_EQ(unlink(socketFolder().c_str()), 0);

    ASSERT_EQ(mkdir(socketFolder().c_str(), 0755), 0);
    ASSERT_EQ(chmod(socketFolder().c_str(), 0755), 0); // whatever the umask took away
    ViewerProcess open({"--print"}, mainSocket());
    EXPECT_EQ(open.waitForExit(std::chrono::milliseconds(10000)), 1);
    EXPECT_NE(open.errorOutput().find("closed to everyone else"), std::string::npos);
}

// The viewer whose connection a test made there, where it reached one.
pid_t listenerOf(const std::string& socketPath)
{
    // On the connecting side SO_PEERCRED gives the process that called listen, even before it has
    // accepted the connection. A result of -1 matches no process, so callers can compare it with a
    // pid directly.
    const auto fd = connectRaw(socketPath);
    ucred peer{};
    socklen_t length = sizeof peer;
    if (!fd || getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return -1;
    return peer.pid;
}

// Both find the stale socket; the lock lets one of them take it over.
TEST_F(TraceViewerTest, OfTwoStartedTogetherOverAStaleSocketExactlyOneListens)
{
    // The stale socket is bound before any viewer has run, so its folder has to be made here.
    platform::makePrivateFolder(socketFolder());
    // Which of the two comes first varies from run to run, so one attempt would show little;
    // thirty give the different orders a chance to occur.
    for (int attempt = 0; attempt < 30; ++attempt) {
        leaveStaleSocket(mainSocket());
        ViewerProcess first({"--print"});
        ViewerProcess second({"--print"});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int firstEnd = -1;
        int secondEnd = -1;
        // Ends as soon as one of the two has ended, or after five seconds. When the first has
        // ended the second is not asked, and secondEnd keeps its earlier value.
        while ((firstEnd = first.waitForExit(std::chrono::milliseconds(0))) == -1 &&
               (secondEnd = second.waitForExit(std::chrono::milliseconds(0))) == -1 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // If neither has ended in time, the second is taken for the loser, and the check of its
        // status fails as it is still running.
        ViewerProcess& loser = firstEnd != -1 ? first : second;
        ViewerProcess& winner = firstEnd != -1 ? second : first;
        ASSERT_EQ(loser.waitForExit(std::chrono::milliseconds(0)), 1) << "attempt " << attempt;
        // It never listened: it gave up before it took anything over.
        const std::string reason = loser.errorOutput(std::chrono::milliseconds(0));
        EXPECT_TRUE(reason.find("already listening on " + mainSocket()) != std::string::npos ||
                    reason.find("starting on " + mainSocket()) != std::string::npos)
            << "attempt " << attempt << ": " << reason;
        // The other listens on the file that senders find, and goes on doing so.
        pid_t listener = -1;
        // The winner may not listen yet when the loser ends, so it gets up to 500 rounds of 5 ms.
        // Comparing process numbers shows that the file leads to this viewer and not merely to
        // some listener.
        for (int wait = 0; wait < 500 && listener != winner.pid(); ++wait) {
            listener = listenerOf(mainSocket());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(listener, winner.pid()) << "attempt " << attempt << ": " << winner.errorOutput();
        // Stopping the winner also removes its socket, and the next attempt can bind the name only
        // if it is free.
        EXPECT_EQ(winner.stop(), 0) << "attempt " << attempt << ": " << winner.errorOutput();
    }
}

// Connects without waiting until the listener's queue is full; the connections stay queued.
Connections fillQueue(const std::string& socketPath)
{
    Connections queued;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    for (int i = 0; i < 10'000; ++i) {
        // A non-blocking connect fails at once when the queue is full, which ends the loop; a
        // blocking one would wait for an accept that may never come. The 10'000 rounds are only a
        // bound.
        platform::FileDescriptor fd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK, 0));
        if (connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            break;
        queued.push_back(std::move(fd));
    }
    return queued;
}

TEST_F(TraceViewerTest, ALiveListenerWithAFullQueueIsFoundAtOnce)
{
    const FakeViewer stuck(mainSocket(), FakeViewer::Behaviour::NeverAccepts);
    ASSERT_TRUE(stuck.listening());
    const Connections queued = fillQueue(mainSocket());
    ASSERT_FALSE(queued.empty());
    ViewerProcess viewer({"--print"});
    // A viewer that looked for a listener with a blocking connect would hang here. It has to read
    // the full queue as a sign that somebody listens.
    EXPECT_EQ(viewer.waitForExit(std::chrono::milliseconds(5000)), 1) << "hangs at start-up";
    EXPECT_NE(viewer.errorOutput().find("already listening"), std::string::npos)
        << viewer.errorOutput();
}

// act takes the socket file away from a running viewer; reported is the text that must directly
// follow the socket's path in the error output.
struct LostFileCase {
    const char* name;
    std::function<void(const std::string& socketPath)> act;
    const char* reported;
    bool somethingInItsPlace;
};

class LostSocketFileTest : public TraceEnvironment,
                           public testing::WithParamInterface<LostFileCase> {};

TEST_P(LostSocketFileTest, ViewerSaysSoAndEnds)
{
    ViewerProcess viewer({"--print"}, mainSocket());
    ASSERT_TRUE(viewer.started()) << viewer.errorOutput();
    GetParam().act(mainSocket());
    // Status 1 sets this apart from an end that was asked for, which gives 0.
    EXPECT_EQ(viewer.waitForExit(std::chrono::milliseconds(5000)), 1);
    EXPECT_NE(viewer.errorOutput().find(mainSocket() + GetParam().reported), std::string::npos)
        << viewer.errorOutput();
    // What took its place stays.
    struct stat info {};
    EXPECT_EQ(lstat(mainSocket().c_str(), &info) == 0, GetParam().somethingInItsPlace);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LostSocketFileTest,
    testing::Values(LostFileCase{"Removed",
                                 [](const std::string& socketPath) {
                                     ASSERT_EQ(unlink(socketPath.c_str()), 0);
                                 },
                                 " was removed", false},
                    LostFileCase{"ReplacedByASocket",
                                 [](const std::string& socketPath) {
                                     // The old name has to go first, since bind does not replace
                                     // it. What comes in its place is a socket again, so the
                                     // viewer cannot tell from the kind of file that it is no
                                     // longer its own.
                                     ASSERT_EQ(unlink(socketPath.c_str()), 0);
                                     leaveStaleSocket(socketPath);
                                 },
                                 " was replaced", true},
                    LostFileCase{"RenamedOver",
                                 [](const std::string& socketPath) {
                                     // A rename puts the new file under the name in one step,
                                     // without a moment in which the name is missing, so the
                                     // report has to be "replaced" and not "removed".
                                     const std::string other = socketPath + ".new";
                                     std::ofstream(other) << "x";
                                     ASSERT_EQ(rename(other.c_str(), socketPath.c_str()), 0);
                                 },
                                 " was replaced", true}),
    [](const auto& row) { return std::string(row.param.name); });

// Records that, with nothing reading the output, fill the pipe and the viewer's buffer.
constexpr int kFlood = 1500;
// Printed, 1500 such records make more than 1.5 million characters, while a Linux pipe holds 64
// KiB by default. The viewer has to keep or drop the rest.
const Block kLongRecord = trace::encodeTraceLine(1, "app", std::string(1000, 'x'));

// Every record of the flood is answered, without waiting for the output; how many were taken.
int flood(const std::string& socketPath)
{
    // Each record goes out only after the one before was answered or failed. A missing answer is
    // recorded as a failure and the loop goes on, as an ASSERT cannot be used in a function that
    // returns a value. It does not count as taken, since an empty optional does not equal 0.
    int taken = 0;
    for (int i = 0; i < kFlood; ++i) {
        const auto answer = sendRaw(socketPath, kLongRecord);
        if (!answer)
            ADD_FAILURE() << "record " << i << " not answered";
        taken += answer == 0 ? 1 : 0;
    }
    return taken;
}

TEST_F(TraceViewerTest, OutputNotReadDropsAndCountsRecordsButAnswersThemAll)
{
    ViewerProcess viewer({"--print"}, mainSocket());
    ASSERT_TRUE(viewer.started()) << viewer.errorOutput();
    const int taken = flood(mainSocket());
    EXPECT_LT(taken, kFlood) << "nothing dropped: the output was not held";
    // An answer of 0 is a promise to print: exactly as many lines must come out as were taken,
    // each of them whole.
    for (int i = 0; i < taken; ++i) {
        const auto line = viewer.nextLine();
        ASSERT_TRUE(line) << "line " << i << " of " << taken;
        ASSERT_EQ(parsePrinted(*line)->text, std::string(1000, 'x'));
    }
    // Once the output moves again, the next record follows the count of those dropped.
    EXPECT_EQ(sendRaw(mainSocket(), trace::encodeTraceLine(1, "app", "after")), 0);
    // If 700 of the 1500 were taken, this line must speak of 800. It stands where the gap is,
    // after the lines kept and before the next record.
    EXPECT_EQ(viewer.nextLine(), "trace-viewer: " + std::to_string(kFlood - taken) +
                                     " lines dropped while the output was not read");
    const auto after = viewer.nextLine();
    ASSERT_TRUE(after);
    EXPECT_EQ(parsePrinted(*after)->text, "after");
}

struct HeldOutputCase {
    const char* name;
    int signal;
    // WithOutput sends the reports into the same output as the lines, which the flood has filled,
    // so the viewer must not wait for room in either case.
    ViewerProcess::Errors errors;
};

class HeldOutputSignalTest : public TraceEnvironment,
                             public testing::WithParamInterface<HeldOutputCase> {};

TEST_P(HeldOutputSignalTest, EndsTheViewerAndRemovesItsSocket)
{
    ViewerProcess viewer({"--print"}, GetParam().errors);
    // No socket is named to this constructor, so the test itself connects until somebody listens,
    // for up to 2000 rounds of 5 ms. Each of these connections is closed again at once.
    for (int wait = 0; wait < 2000 && !connectRaw(mainSocket()); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(connectRaw(mainSocket())) << viewer.errorOutput();
    flood(mainSocket());
    // Reports that find no room either.
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(sendRaw(mainSocket(), Block(10, 0)), 1) << "report " << i << " held the viewer";
    viewer.signal(GetParam().signal);
    // The output is still unread at this point, so a viewer that tried to write out everything it
    // holds before ending would run into the five seconds.
    EXPECT_EQ(viewer.waitForExit(std::chrono::milliseconds(5000)), 0) << "held by its output";
    EXPECT_NE(access(mainSocket().c_str(), F_OK), 0) << "socket left behind";
    // The report on the lines lost can be looked for only where the errors have a pipe of their
    // own; otherwise it would have to pass through the output that nobody reads.
    if (GetParam().errors == ViewerProcess::Errors::Apart) {
        EXPECT_NE(viewer.errorOutput().find("lines were not printed"), std::string::npos)
            << viewer.errorOutput();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, HeldOutputSignalTest,
    testing::Values(HeldOutputCase{"Term", SIGTERM, ViewerProcess::Errors::Apart},
                    HeldOutputCase{"Int", SIGINT, ViewerProcess::Errors::Apart},
                    HeldOutputCase{"TermWithErrorsInTheOutput", SIGTERM,
                                   ViewerProcess::Errors::WithOutput}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(TraceViewerTest, EndsWhenItsOutputHasGone)
{
    ViewerProcess viewer({"--print"}, mainSocket());
    ASSERT_TRUE(viewer.started()) << viewer.errorOutput();
    viewer.closeOutput();
    // The record gives the viewer something to write. The answer is not checked, as the viewer may
    // end before it has sent one.
    sendRaw(mainSocket(), kGood);
    EXPECT_EQ(viewer.waitForExit(std::chrono::milliseconds(5000)), 1);
    EXPECT_NE(viewer.errorOutput().find("cannot write the output"), std::string::npos)
        << viewer.errorOutput();
    EXPECT_NE(access(mainSocket().c_str(), F_OK), 0) << "socket left behind";
}

TEST(TraceViewerOptionsTest, HelpAndVersionAnswerOnStandardOutputUnknownOptionsFail)
{
    const struct {
        const char* argument;
        int status;
        std::string standardOutput;
    } cases[] = {
        {"--help", 0, trace::kViewerUsage},
        {"--version", 0, "trace-viewer " PROJECT_VERSION "\n"},
        {"--bogus", 2, ""}, // the usage goes to standard error
    };
    for (const auto& c : cases) {
        // The shell throws standard error away, so the output compared is standard output alone.
        // With exec the viewer replaces the shell, and the status is the viewer's own.
        const auto result = testsupport::runCommand(
            {"/bin/sh", "-c", "exec \"$0\" \"$1\" 2>/dev/null", viewerPath(), c.argument});
        EXPECT_EQ(result.status, c.status) << c.argument;
        EXPECT_EQ(result.output, c.standardOutput) << c.argument;
    }
}

} // namespace
