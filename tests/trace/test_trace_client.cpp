#include "platform/system/TickCount.h"
#include "tests/support/ProgramProcess.h"
#include "tests/trace/TraceTestSupport.h"
#include "trace/TraceIntf.h"
#include "trace/ViewerConfig.h"
#include "trace/ViewerLink.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Compared in full with both message() and what(), so a change of wording in the client must be
// made here as well.
const char* const kStartFailure = "The Trace (32-bit) Viewer could not be started";

class TraceClientTest : public TraceEnvironment {
protected:
    // The text of the next record a viewer printed, or nothing.
    static std::optional<std::string>
    received(ViewerProcess& viewer,
             std::chrono::milliseconds timeout = std::chrono::milliseconds(5000))
    {
        const auto line = viewer.nextLine(timeout);
        if (!line)
            return std::nullopt;
        // Nothing comes back in two cases: no line within the timeout, or a line that parsePrinted
        // does not recognise.
        const auto printed = parsePrinted(*line);
        return printed ? std::optional(printed->text) : std::nullopt;
    }
};

TEST_F(TraceClientTest, SendsToTheMainViewerWhatItProcessedBeforeReturning)
{
    ViewerProcess viewer({"--print"}, mainSocket());
    ASSERT_TRUE(viewer.started()) << viewer.errorOutput();
    TTraceViewerClient client;
    client.SendTraceMessage("/tmp/Photo 01.JPG\r\n");
    // Printed before the send returned: a line is already waiting.
    const auto line = viewer.nextLine(std::chrono::milliseconds(0));
    ASSERT_TRUE(line);
    const auto printed = parsePrinted(*line);
    EXPECT_EQ(printed->application, "test_trace_client");
    // The carriage return and line feed at the end of the sent text are not part of what is
    // printed.
    EXPECT_EQ(printed->text, "/tmp/Photo 01.JPG");
    EXPECT_TRUE(client.sendEnabled());
}

struct BypassCase {
    const char* name;
    std::string userConfig;
    bool bypass;
};

class BypassTest : public TraceClientTest, public testing::WithParamInterface<BypassCase> {};

// Both viewers are running before the client is created, so the setting alone decides who gets the
// line, not which socket happens to exist.
TEST_P(BypassTest, SatelliteFirstUnlessBypassed)
{
    writeUserConfig(GetParam().userConfig);
    ViewerProcess main({"--print"}, mainSocket());
    ViewerProcess satellite({"--satellite", "--print"}, satelliteSocket());
    ASSERT_TRUE(main.started() && satellite.started());
    TTraceViewerClient client;
    EXPECT_EQ(client.bypassSatellite(), GetParam().bypass);
    // Read once, at creation.
    writeUserConfig(GetParam().bypass ? "[Client]\nByPass=0\n" : "[Client]\nByPass=1\n");
    client.SendTraceMessage("line");
    ViewerProcess& target = GetParam().bypass ? main : satellite;
    ViewerProcess& other = GetParam().bypass ? satellite : main;
    EXPECT_EQ(received(target), "line");
    // A pass spends the whole wait, so it is kept to 100 ms. It comes after the target has printed
    // the line.
    EXPECT_FALSE(received(other, std::chrono::milliseconds(100)));
}

// Row One shows that the case of section and key does not matter and that blanks may surround the
// equals sign. A number other than zero turns the bypass on, so -3 does, while the word yes leaves
// it off.
INSTANTIATE_TEST_SUITE_P(Settings, BypassTest,
                         testing::Values(BypassCase{"NoFile", "", false},
                                         BypassCase{"Zero", "[Client]\nByPass=0\n", false},
                                         BypassCase{"One", "[client]\nbypass = 1\n", true},
                                         BypassCase{"OtherNumber", "[Client]\nByPass=-3\n", true},
                                         BypassCase{"NotANumber", "[Client]\nByPass=yes\n", false},
                                         BypassCase{"OtherSection", "[Viewer]\nByPass=1\n", false}),
                         [](const auto& row) { return std::string(row.param.name); });

// The accepted values reach up to 2147483647, the largest 32-bit integer; 99999999999 lies beyond
// it and counts as no. Signs and leading zeros are allowed, but -0 is still zero, and a blank
// before the digit spoils the number.
TEST(BypassTextTest, OnlyDecimalIntegersOtherThanZero)
{
    for (const char* yes : {"1", "-1", "+7", "2147483647", "007"})
        EXPECT_TRUE(trace::bypassFromText(yes)) << yes;
    for (const char* no :
         {"", "0", "-0", "+", "+-1", "1x", "x1", "0x1", "$1", "1.0", " 1", "99999999999", "true"})
        EXPECT_FALSE(trace::bypassFromText(no)) << no;
}

// One client object goes through the whole sequence, so a viewer remembered from an earlier send
// would show up as a lost line.
TEST_F(TraceClientTest, SearchesAfreshAtEverySend)
{
    TTraceViewerClient client;
    client.SendTraceMessage("no one listens"); // dropped, silently
    {
        ViewerProcess satellite({"--satellite", "--print"}, satelliteSocket());
        ASSERT_TRUE(satellite.started());
        client.SendTraceMessage("to satellite");
        EXPECT_EQ(received(satellite), "to satellite");
        ViewerProcess main({"--print"}, mainSocket());
        ASSERT_TRUE(main.started());
        // The satellite has to be gone before the next send, because it is preferred to the main
        // viewer while it listens.
        satellite.stop();
        client.SendTraceMessage("to main");
        EXPECT_EQ(received(main), "to main");
    }
    // Both viewers have ended with the block above and no ExePath is set, so the line is dropped.
    // Sending stays enabled, since a missing viewer is not a failed start.
    client.SendTraceMessage("gone again");
    EXPECT_TRUE(client.sendEnabled());
}

TEST_F(TraceClientTest, NoViewerAndNoExePathDropsTheLine)
{
    // Four ways to have no command line: an empty config, an empty value, a value of blanks, and
    // the key in a section that does not count.
    for (const std::string config :
         {"", "[Viewer]\nExePath=\n", "[Viewer]\nExePath=   \n", "[Other]\nExePath=/bin/false\n"}) {
        writeSystemConfig(config);
        TTraceViewerClient client;
        EXPECT_NO_THROW(client.SendTraceMessage("dropped")) << config;
        EXPECT_NO_THROW(client.SendTraceMessage("dropped")) << config;
        EXPECT_TRUE(client.sendEnabled());
    }
}

class StartFailureTest : public TraceClientTest, public testing::WithParamInterface<std::string> {};

TEST_P(StartFailureTest, FirstSendRaisesThenSilence)
{
    std::string commandLine = GetParam();
    // The rows are built before a test's folder exists, so this marker stands in the table and is
    // replaced here by a real path.
    if (commandLine == "<regular file>") {
        std::ofstream(path("not-a-program")) << "data";
        // Without an execute bit the file exists but cannot be run, which is a different failure
        // from a missing program.
        chmod(path("not-a-program").c_str(), 0644);
        commandLine = path("not-a-program");
    }
    setExePath(commandLine);
    TTraceViewerClient client;
    try {
        client.SendTraceMessage("first");
        // Reached only when the send returns normally. An exception of another type is not caught
        // below and fails the test too.
        FAIL() << "no error for " << commandLine;
    } catch (const ETraceViewerException& error) {
        EXPECT_EQ(error.message(), kStartFailure);
        EXPECT_STREQ(error.what(), kStartFailure);
    }
    EXPECT_FALSE(client.sendEnabled());
    // From now on neither sockets nor settings are looked at: a viewer that comes up later and a
    // command line that would work get nothing.
    ViewerProcess viewer({"--print"}, mainSocket());
    ASSERT_TRUE(viewer.started());
    setExePath("/bin/true");
    EXPECT_NO_THROW(client.SendTraceMessage("second"));
    EXPECT_FALSE(received(viewer, std::chrono::milliseconds(200)));
}

// The rows are a missing path, an unknown bare name, a file that is not executable, an open quote,
// an empty program name and a line that is too long. The last has 10 bytes of "/bin/true " plus
// 250 letters, 260 in all, against a limit of 255.
INSTANTIATE_TEST_SUITE_P(CommandLines, StartFailureTest,
                         testing::Values("/nonexistent/trace-viewer --print",
                                         "no-such-trace-viewer-program", "<regular file>",
                                         "\"/bin/true", "''",
                                         "/bin/true " + std::string(250, 'a')));

TEST_F(TraceClientTest, StartsTheViewerFromExePathAndSendsToIt)
{
    // Quotes keep the shell's script one word; the shell is the viewer's own launcher here,
    // never one the client adds.
    const std::string output = path("viewer out.txt");
    // In the script $0 is the viewer's path and $1 the output file, the two words after it. The
    // output path holds a blank and needs its own double quotes to stay one word. With exec the
    // viewer takes the shell's place and process id.
    setExePath("/bin/sh -c 'exec \"$0\" --print >\"$1\" 2>&1' " + viewerPath() + " \"" + output +
               "\"");
    TTraceViewerClient client;
    client.SendTraceMessage("first line\r\n");
    EXPECT_TRUE(client.sendEnabled());
    // A later send finds the running viewer by its socket.
    setExePath("/nonexistent/viewer");
    client.SendTraceMessage("second line");
    // The client started this viewer, so there is no ViewerProcess to stop it with; it is ended
    // through its socket before the output is read.
    stopListener(mainSocket());
    std::ifstream in(output);
    std::string first;
    std::string second;
    std::getline(in, first);
    std::getline(in, second);
    ASSERT_TRUE(parsePrinted(first)) << first;
    EXPECT_EQ(parsePrinted(first)->text, "first line");
    EXPECT_EQ(parsePrinted(second)->text, "second line");
}

TEST_F(TraceClientTest, CommandLineOfAtMost255BytesIsAccepted)
{
    // Blanks between the words bring the line to the limit.
    const auto lineOf = [](std::size_t length) {
        // The 7 is the length of "--print". With a viewer path of 40 bytes and a length of 255,
        // 208 blanks go between them: 40 + 208 + 7 = 255.
        return viewerPath() + std::string(length - viewerPath().size() - 7, ' ') + "--print";
    };
    // Keeps the unsigned subtraction in lineOf from wrapping round. A path of 239 bytes, the
    // longest let through, still leaves 255 - 239 - 7 = 9 blanks.
    ASSERT_LT(viewerPath().size(), 240u);
    setExePath(lineOf(255));
    TTraceViewerClient client;
    EXPECT_NO_THROW(client.SendTraceMessage("x"));
    EXPECT_TRUE(client.sendEnabled());
    // The second client must find no listener. With a viewer still running it would send there and
    // not come to the command line of 256 bytes.
    stopListener(mainSocket());

    setExePath(lineOf(256));
    TTraceViewerClient longer;
    EXPECT_THROW(longer.SendTraceMessage("x"), ETraceViewerException);
    EXPECT_FALSE(longer.sendEnabled());
}

// /bin/true can be started but exits without opening a socket. Unlike a failed start this raises
// nothing and leaves sending enabled. The bound of 5 s is half the full limit, so a client that
// sat out the limit after the program's end would fail.
TEST_F(TraceClientTest, ViewerThatEndsAtOnceCostsTheLineOnly)
{
    setExePath("/bin/true");
    TTraceViewerClient client;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_NO_THROW(client.SendTraceMessage("dropped"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(client.sendEnabled());
}

// The 10 s limit, shortened so that a hung viewer costs the test a moment only.
class ShortLimitTest : public TraceClientTest {
protected:
    // Handed to the client's constructor by the tests that want the short wait; a client created
    // without it keeps the full limit.
    static constexpr std::chrono::milliseconds kLimit{300};
    // The base goes first, as it prepares the private environment. The check on SIGPIPE then makes
    // sure that an unguarded send to a closed connection would end this process instead of passing
    // unnoticed.
    void SetUp() override
    {
        TraceClientTest::SetUp();
        ASSERT_TRUE(sigpipeEndsTheProcess());
    }
    // The steady clock is not moved by changes of the system time. The cast drops fractions, so
    // 299.9 ms counts as 299.
    template <typename Action> static std::chrono::milliseconds timed(Action action)
    {
        const auto start = std::chrono::steady_clock::now();
        action();
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
    }
    // ExePath: a program that never opens the socket, as a wrong ExePath would name; each one
    // started appends its process id to the file that this gives back.
    std::string setExePathThatNeverListens() const
    {
        std::string pidFile = path("viewer.pids");
        // $$ is the shell's process id, and exec hands it on to sleep, so the number in the file
        // is the one to kill. Appending with >> gives one line per start, which lets a test count
        // the starts.
        setExePath("/bin/sh -c 'echo $$ >>\"$0\"; exec sleep 600' \"" + pidFile + "\"");
        return pidFile;
    }
};

// One kind of listener and what two sends outside a run must cost and deliver.
struct HungCase {
    const char* name;
    FakeViewer::Behaviour behaviour;
    bool waitsTheLimit;
    int recordsRead; // of two lines
};

class HungViewerTest : public ShortLimitTest, public testing::WithParamInterface<HungCase> {};

// Outside a run nothing is remembered about a hung viewer, so the second line waits as long as the
// first.
TEST_P(HungViewerTest, EachLineCostsAtMostTheLimitAndTheClientGoesOn)
{
    FakeViewer fake(mainSocket(), GetParam().behaviour);
    ASSERT_TRUE(fake.listening());
    TTraceViewerClient client(kLimit);
    for (int line = 0; line < 2; ++line) {
        const auto took = timed([&] { EXPECT_NO_THROW(client.SendTraceMessage("/tmp/A.TXT")); });
        if (GetParam().waitsTheLimit) {
            EXPECT_GE(took, kLimit - std::chrono::milliseconds(20));
        }
        // A waiting case may take up to 2300 ms, which leaves room for a busy machine. A listener
        // that hangs up must cost less than the 300 ms limit, because the closed connection ends
        // the wait early.
        EXPECT_LT(took, GetParam().waitsTheLimit ? kLimit + std::chrono::seconds(2) : kLimit);
    }
    EXPECT_TRUE(client.sendEnabled());
    // Two records for ReadsNeverAnswers show that the second line was really sent after the first
    // had timed out. The other two listeners read nothing, so their count stays 0.
    EXPECT_EQ(fake.recordsRead(), GetParam().recordsRead);
}

INSTANTIATE_TEST_SUITE_P(
    Listeners, HungViewerTest,
    testing::Values(HungCase{"NeverAccepts", FakeViewer::Behaviour::NeverAccepts, true, 0},
                    HungCase{"ReadsNeverAnswers", FakeViewer::Behaviour::ReadsNeverAnswers, true,
                             2},
                    HungCase{"HangsUpAtOnce", FakeViewer::Behaviour::HangsUpAtOnce, false, 0}),
    [](const auto& row) { return std::string(row.param.name); });

// Here the program starts and stays alive but opens no socket, so the wait for it to come up runs
// to the limit. That costs the line and neither raises nor disables sending.
TEST_F(ShortLimitTest, ViewerThatNeverComesUpCostsTheLineAfterTheLimit)
{
    const std::string pidFile = path("viewer.pid");
    setExePath("/bin/sh -c 'echo $$ >\"$0\"; exec sleep 30' \"" + pidFile + "\"");
    TTraceViewerClient client(kLimit);
    const auto took = timed([&] { EXPECT_NO_THROW(client.SendTraceMessage("dropped")); });
    EXPECT_GE(took, kLimit);
    EXPECT_LT(took, kLimit + std::chrono::seconds(2));
    EXPECT_TRUE(client.sendEnabled());
    pid_t started = 0;
    std::ifstream(pidFile) >> started;
    // A pid of 0 would make the kill below signal the test's own process group, so the test stops
    // here if none was read.
    ASSERT_GT(started, 0);
    kill(started, SIGKILL);
    waitpid(started, nullptr, 0);
}

// The state letter of a process in /proc (R, S, T, Z, ...), or 0 where there is none.
char processState(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The program name stands in parentheses and may itself contain blanks or a closing one, so
    // the search runs from the end. In "12 (sleep) S 1" the state letter S is two characters after
    // the last parenthesis.
    const auto end = stat.rfind(')');
    return end == std::string::npos || end + 2 >= stat.size() ? 0 : stat[end + 2];
}

// A file that is missing or empty gives an empty list, and reading ends at the first text that is
// not a number.
std::vector<pid_t> pidsIn(const std::string& file)
{
    std::vector<pid_t> pids;
    std::ifstream in(file);
    for (pid_t pid = 0; in >> pid;)
        pids.push_back(pid);
    return pids;
}

TEST_F(ShortLimitTest, AStartedViewerIsStartedOnceReapedWhenItEndsAndLeftRunningAtTheEnd)
{
    const std::string pidFile = setExePathThatNeverListens();
    std::vector<pid_t> started;
    {
        TTraceViewerClient client(kLimit);
        // The first line waits for it to come up; the rest are dropped while it runs.
        const auto took = timed([&] {
            for (int line = 0; line < 5; ++line)
                client.SendTraceMessage("dropped");
        });
        EXPECT_LT(took, 2 * kLimit);
        started = pidsIn(pidFile);
        ASSERT_EQ(started.size(), 1u);
        kill(started[0], SIGKILL);
        EXPECT_TRUE(testsupport::waitUntil([&] { return processState(started[0]) == 0; },
                                           std::chrono::seconds(2)))
            << "left as a zombie: " << processState(started[0]);
        client.SendTraceMessage("starts another");
        started = pidsIn(pidFile);
        ASSERT_EQ(started.size(), 2u);
    }
    const char state = processState(started[1]);
    EXPECT_TRUE(state != 0 && state != 'Z') << state;
    kill(started[1], SIGKILL);
}

// Viewers that ExePath starts as the stand-in, whose log tells what each of its processes did.
class StandInTest : public TraceClientTest {
protected:
    struct Logged {
        pid_t pid = 0;
        std::string what; // listening, record, left
        std::uint32_t tick = 0;
        std::string text;
    };
    void TearDown() override
    {
        for (const Logged& line : logged())
            kill(line.pid, SIGKILL);
        TraceClientTest::TearDown();
    }
    // ExePath: the stand-in, which waits before it listens and leaves after some answers.
    std::string standIn(int delayMs, int answers) const
    {
        return std::string(STAND_IN_VIEWER_PATH) + " \"" + path("stand-in.log") + "\" " +
               std::to_string(delayMs) + " " + std::to_string(answers);
    }
    std::vector<Logged> logged() const
    {
        std::vector<Logged> lines;
        std::ifstream in(path("stand-in.log"));
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            Logged entry;
            fields >> entry.pid >> entry.what;
            if (entry.what != "left")
                fields >> entry.tick;
            fields.get();
            std::getline(fields, entry.text);
            lines.push_back(entry);
        }
        return lines;
    }
    // Each process's steps, as "what text", in the order of their starts.
    std::vector<std::vector<std::string>> stepsByProcess() const
    {
        std::vector<pid_t> order;
        std::map<pid_t, std::vector<std::string>> steps;
        for (const Logged& line : logged()) {
            if (!steps.count(line.pid))
                order.push_back(line.pid);
            steps[line.pid].push_back(line.what + (line.text.empty() ? "" : " " + line.text));
        }
        std::vector<std::vector<std::string>> result;
        for (const pid_t pid : order)
            result.push_back(steps[pid]);
        return result;
    }
};

// The viewer answered, closed its socket and still ends: the next line starts it again.
TEST_F(StandInTest, AViewerThatAnsweredAndLeftIsStartedAgain)
{
    setExePath(standIn(0, 3));
    TTraceViewerClient client;
    for (const char* line : {"1", "2", "3"})
        client.SendTraceMessage(line);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return !stepsByProcess().empty() && stepsByProcess()[0].back() == "left"; },
        std::chrono::seconds(5)));
    client.SendTraceMessage("4");
    using Steps = std::vector<std::string>;
    EXPECT_EQ(stepsByProcess(),
              (std::vector<Steps>{{"listening", "record 1", "record 2", "record 3", "left"},
                                  {"listening", "record 4"}}));
    EXPECT_TRUE(client.sendEnabled());
}

// A start that has not answered holds back the starts of its own command line only: ExePath
// replaced by a rename with another command line is started at the next line.
TEST_F(StandInTest, AViewerThatNeverAnsweredHoldsBackItsOwnCommandLineOnly)
{
    const std::string pidFile = path("viewer.pids");
    setExePath("/bin/sh -c 'echo $$ >>\"$0\"; exec sleep 600' \"" + pidFile + "\"");
    TTraceViewerClient client(std::chrono::seconds(1));
    client.SendTraceMessage("waits for it to come up");
    client.SendTraceMessage("dropped at once");
    std::ofstream(path("viewer.ini.new")) << "[Viewer]\r\nExePath=" << standIn(0, 2) << "\r\n";
    ASSERT_EQ(std::rename(path("viewer.ini.new").c_str(), path("viewer.ini").c_str()), 0);
    // The client's watch may tell of a change up to a millisecond late.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    client.SendTraceMessage("to the new command");
    const auto sleepers = pidsIn(pidFile);
    for (const pid_t pid : sleepers)
        kill(pid, SIGKILL);
    EXPECT_EQ(sleepers.size(), 1u);
    ASSERT_EQ(stepsByProcess().size(), 1u);
    EXPECT_EQ(stepsByProcess()[0],
              (std::vector<std::string>{"listening", "record to the new command"}));
}

// The record's time is its send's start, before the viewer was started and came up.
TEST_F(StandInTest, TheTickIsTheSendsStartAlsoWhereTheViewerStartsSlowly)
{
    setExePath(standIn(300, 2));
    TTraceViewerClient client;
    const std::uint32_t before = platform::tickCount();
    client.SendTraceMessage("slow start");
    const auto lines = logged();
    ASSERT_EQ(lines.size(), 2u);
    const std::uint32_t listening = lines[0].tick;
    const std::uint32_t sent = lines[1].tick;
    // Differences of the wrapping count, as signed numbers of milliseconds.
    EXPECT_GE(static_cast<std::int32_t>(sent - before), 0);
    EXPECT_GE(static_cast<std::int32_t>(listening - sent), 300) << "read as the record left";
}

// A run's lines: the time they took, and the client left for the next run.
class HungInARunTest : public ShortLimitTest {
protected:
    std::chrono::milliseconds run(TTraceViewerClient& client, int lines,
                                  std::function<bool()> shouldStop = {})
    {
        client.beginRun(std::move(shouldStop));
        const auto took = timed([&] {
            for (int line = 0; line < lines; ++line)
                client.SendTraceMessage("line " + std::to_string(line));
        });
        client.endRun();
        return took;
    }
};

struct HungInARunCase {
    const char* name;
    FakeViewer::Behaviour behaviour;
    int recordsReadPerRun;
};

class HungListenerInARunTest : public HungInARunTest,
                               public testing::WithParamInterface<HungInARunCase> {};

// Twenty lines that each waited would take 6000 ms; the run must stay under 600 ms. The lower
// bound applies to the second round too, so the client has to wait for the listener again and not
// carry its verdict over.
TEST_P(HungListenerInARunTest, CostsTheRunOneLimitAndTheNextRunTriesItAfresh)
{
    FakeViewer fake(mainSocket(), GetParam().behaviour);
    ASSERT_TRUE(fake.listening());
    TTraceViewerClient client(kLimit);
    for (int round = 1; round <= 2; ++round) {
        const auto took = run(client, 20);
        EXPECT_GE(took, kLimit - std::chrono::milliseconds(20));
        EXPECT_LT(took, 2 * kLimit);
        // The listener's count runs on across rounds. For ReadsNeverAnswers it is 1 after the
        // first run and 2 after the second: only the first line of each run is sent, and the other
        // 19 are dropped.
        EXPECT_EQ(fake.recordsRead(), round * GetParam().recordsReadPerRun);
    }
    EXPECT_TRUE(client.sendEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Listeners, HungListenerInARunTest,
    testing::Values(HungInARunCase{"NeverAccepts", FakeViewer::Behaviour::NeverAccepts, 0},
                    HungInARunCase{"ReadsNeverAnswers", FakeViewer::Behaviour::ReadsNeverAnswers,
                                   1}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(HungInARunTest, AStoppedViewerCostsTheRunOneLimitAndHasTheNextRunsLinesOnceItGoesOn)
{
    ViewerProcess viewer({"--print"}, mainSocket());
    ASSERT_TRUE(viewer.started());
    TTraceViewerClient client(kLimit);
    // A stopped process keeps its listening socket, so connections still succeed and a record
    // waits in the kernel until SIGCONT lets the viewer read it.
    viewer.signal(SIGSTOP);
    EXPECT_LT(run(client, 200), 2 * kLimit);
    viewer.signal(SIGCONT);
    // The line it was waited for reaches it late; the others were dropped.
    EXPECT_EQ(received(viewer), "line 0");
    run(client, 1);
    // This is the second run's line, as the numbering began again. The check after it shows that
    // none of the other 199 lines of the first run arrive late.
    EXPECT_EQ(received(viewer), "line 0");
    EXPECT_FALSE(received(viewer, std::chrono::milliseconds(100)));
}

TEST_F(HungInARunTest, AViewerInTheHungOnesPlaceHasTheRestOfTheRun)
{
    TTraceViewerClient client(kLimit);
    // The run is opened by hand because it has to span two viewers, which the run() helper cannot
    // do.
    client.beginRun({});
    {
        ViewerProcess hung({"--print"}, mainSocket());
        ASSERT_TRUE(hung.started());
        hung.signal(SIGSTOP);
        client.SendTraceMessage("waited for");
        // Under 150 ms, so the client did not wait for the hung viewer a second time in this run.
        EXPECT_LT(timed([&] { client.SendTraceMessage("dropped"); }), kLimit / 2);
        // Gone without removing its socket, which the next viewer replaces.
        hung.signal(SIGKILL);
        // SIGKILL ends a stopped process as well. Waiting for its end makes sure that the old
        // listener is gone before the next viewer takes over the path.
        EXPECT_NE(hung.waitForExit(std::chrono::seconds(5)), -1);
    }
    ViewerProcess viewer({"--print"}, mainSocket());
    ASSERT_TRUE(viewer.started());
    client.SendTraceMessage("to the new viewer");
    // With no time to wait, this passes only if the line was printed before the send returned. The
    // client must notice the new listener within the same run, without an endRun in between.
    EXPECT_EQ(received(viewer, std::chrono::milliseconds(0)), "to the new viewer");
    client.endRun();
}

// With the full limit: the run's stop check ends the wait instead, for an answer or for a
// started viewer to come up.
class StoppedWaitTest : public HungInARunTest, public testing::WithParamInterface<bool> {};

TEST_P(StoppedWaitTest, ARunThatStopsEndsTheWaitWithinASecond)
{
    const bool forAStart = GetParam();
    std::string pidFile;
    // Filled only for the wait for an answer. In the other case no socket exists, which is what
    // makes the client start the program from ExePath.
    std::optional<FakeViewer> hung;
    if (forAStart)
        pidFile = setExePathThatNeverListens();
    else
        hung.emplace(mainSocket(), FakeViewer::Behaviour::ReadsNeverAnswers);
    // Created without kLimit, so the short limit cannot be what ends the wait in time.
    TTraceViewerClient client;
    const auto start = std::chrono::steady_clock::now();
    int asked = 0;
    // The check begins to answer true 300 ms after the start, and the run then has one second to
    // end: 1300 ms in all for its three lines.
    const auto took = run(client, 3, [&] {
        ++asked;
        return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(300);
    });
    EXPECT_LT(took, std::chrono::milliseconds(1300));
    EXPECT_GE(asked, 3) << "asked too seldom to end a wait within a second";
    // In the case without a start pidFile is an empty name, so the list is empty and nothing is
    // killed.
    for (const pid_t started : pidsIn(pidFile))
        kill(started, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(Waits, StoppedWaitTest, testing::Bool(), [](const auto& row) {
    return row.param ? "ForAStartedViewer" : "ForAnAnswer";
});

// A listener of user nobody, socket file and all, in a child process that has become that user.
class OtherUsersListener {
public:
    // The socket is bound before the fork, while the process may still write to the private
    // folder, and its file is then given to nobody. If a step up to the pipes fails, child_ stays
    // -1 and listening() is false. Three pipes link the processes: ready tells that the child
    // listens, stop ends it, and report brings back its count.
    explicit OtherUsersListener(const std::string& path)
    {
        const int listener = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        int ready[2];
        int stop[2];
        int report[2];
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            lchown(path.c_str(), kNobody, kNobody) != 0 || pipe2(ready, O_CLOEXEC) != 0 ||
            pipe2(stop, O_CLOEXEC) != 0 || pipe2(report, O_CLOEXEC) != 0)
            return;
        child_ = fork();
        if (child_ == 0) {
            // The child must drop its own copy of the write end. Otherwise the parent's close
            // would not be the last one and poll would not see the hang-up that ends the loop.
            close(stop[1]);
            // The group is changed first, because after giving up root the process could no longer
            // do it. Calling listen last matters: the credentials a connecting client sees for its
            // peer are those at the time of listen, here nobody's.
            if (setresgid(kNobody, kNobody, kNobody) != 0 ||
                setresuid(kNobody, kNobody, kNobody) != 0 || listen(listener, 8) != 0)
                _exit(99);
            [[maybe_unused]] auto written = write(ready[1], "r", 1);
            int records = 0;
            pollfd watched[] = {{listener, POLLIN, 0}, {stop[0], POLLIN, 0}};
            while (poll(watched, 2, -1) >= 0 && !watched[1].revents) {
                const int connection = accept(listener, nullptr, nullptr);
                // A client that connects but sends nothing holds the loop for 2 s at most. If it
                // closes without a record, recv returns 0 and nothing is counted.
                timeval limit{2, 0};
                setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
                char buffer[512];
                if (recv(connection, buffer, sizeof buffer, 0) > 0)
                    ++records;
                close(connection);
            }
            written = write(report[1], &records, sizeof records);
            // _exit leaves without running the exit handlers and static destructors that the child
            // inherited from the test program.
            _exit(0);
        }
        close(listener);
        // With this copy closed, a child that dies before it listens makes the read below return 0
        // instead of blocking.
        close(ready[1]);
        close(stop[0]);
        close(report[1]);
        char byte = 0;
        if (read(ready[0], &byte, 1) != 1) {
            waitpid(child_, nullptr, 0);
            child_ = -1;
        }
        close(ready[0]);
        stop_ = stop[1];
        report_ = report[0];
    }
    ~OtherUsersListener() { recordsReceived(); }

    bool listening() const { return child_ > 0; }

    // Ends the listener; how many records reached it.
    int recordsReceived()
    {
        // Closing the stop pipe ends the child's loop, and the read then blocks until the count
        // arrives or the child is gone. Later calls, the destructor's among them, return the
        // stored number. A count that could not be read is -1, which differs from no records at
        // all.
        if (child_ > 0) {
            close(stop_);
            if (read(report_, &records_, sizeof records_) != sizeof records_)
                records_ = -1;
            close(report_);
            waitpid(child_, nullptr, 0);
            child_ = -1;
        }
        return records_;
    }

private:
    static constexpr uid_t kNobody = 65534;
    pid_t child_ = -1;
    int stop_ = -1;
    int report_ = -1;
    int records_ = -1;
};

class OtherUsersSocketTest : public TraceClientTest, public testing::WithParamInterface<bool> {};

TEST_P(OtherUsersSocketTest, GetsNothingAndTheOwnViewerStillDoes)
{
    if (!canSwitchUser())
        GTEST_SKIP() << "needs root to act as another user";
    const bool atSatellite = GetParam();
    // No viewer of this user has run yet to create the folder, and the foreign socket has to be
    // bound inside it.
    ASSERT_EQ(mkdir(socketFolder().c_str(), 0700), 0);
    OtherUsersListener foreign(atSatellite ? satelliteSocket() : mainSocket());
    ASSERT_TRUE(foreign.listening());
    // Only the satellite case has an own viewer: it shows that the client passes over the foreign
    // satellite and goes on to the main socket. In the main case both lines are simply dropped.
    std::optional<ViewerProcess> own;
    if (atSatellite) {
        own.emplace(std::vector<std::string>{"--print"}, mainSocket());
        ASSERT_TRUE(own->started());
    }
    TTraceViewerClient client;
    EXPECT_NO_THROW(client.SendTraceMessage("secret path"));
    EXPECT_NO_THROW(client.SendTraceMessage("secret path"));
    // This ends the listener and makes the count final, so it has to come after both sends.
    EXPECT_EQ(foreign.recordsReceived(), 0) << "a record went to another user's listener";
    if (own) {
        EXPECT_EQ(received(*own), "secret path");
        EXPECT_EQ(received(*own), "secret path");
    }
    EXPECT_TRUE(client.sendEnabled());
}

INSTANTIATE_TEST_SUITE_P(Sockets, OtherUsersSocketTest, testing::Bool(),
                         [](const auto& row) { return row.param ? "Satellite" : "Main"; });

// One way to make the folder or socket unacceptable, while a live viewer would print the line if
// it got through.
struct PathCase {
    const char* name;
    // Makes the sockets' folder of the test so that it must be refused; the live viewer listens
    // in "real" below the test's folder.
    std::function<void(const TraceClientTest&, const std::string& folder, const std::string& real)>
        arrange;
};

class RefusedPathTest : public TraceClientTest, public testing::WithParamInterface<PathCase> {
public:
    using TraceClientTest::path;
    using TraceClientTest::socketFolder;
};

TEST_P(RefusedPathTest, RecordNeverLeaves)
{
    // The live viewer runs in a runtime folder of its own.
    const std::string realRuntime = path("real-run");
    ASSERT_EQ(mkdir(realRuntime.c_str(), 0700), 0);
    // Copied into a string, because the setenv below may invalidate the pointer that getenv
    // returned.
    const std::string testRuntime = getenv("XDG_RUNTIME_DIR");
    // The viewer inherits the environment when it starts, so the variable points to its own folder
    // just for that moment. It is set back before the client looks for its sockets.
    setenv("XDG_RUNTIME_DIR", realRuntime.c_str(), 1);
    ViewerProcess viewer({"--print"}, realRuntime + "/trace-viewer/main.sock");
    setenv("XDG_RUNTIME_DIR", testRuntime.c_str(), 1);
    ASSERT_TRUE(viewer.started());
    // Runs after the viewer has started, since some arrangements link to the main.sock that it
    // creates.
    GetParam().arrange(*this, socketFolder(), realRuntime + "/trace-viewer");

    TTraceViewerClient client;
    EXPECT_NO_THROW(client.SendTraceMessage("must not arrive"));
    EXPECT_FALSE(received(viewer, std::chrono::milliseconds(200)));
    EXPECT_TRUE(client.sendEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Arrangements, RefusedPathTest,
    testing::Values(
        PathCase{"SocketIsALink",
                 [](const TraceClientTest&, const std::string& folder, const std::string& real) {
                     // The folder itself is private as required, which leaves the symbolic link as
                     // the only ground for refusal.
                     ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
                     ASSERT_EQ(
                         symlink((real + "/main.sock").c_str(), (folder + "/main.sock").c_str()),
                         0);
                 }},
        PathCase{"SocketIsARegularFile",
                 [](const TraceClientTest&, const std::string& folder, const std::string&) {
                     ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
                     // Both names are taken by plain files, so the search meets one at the
                     // satellite's place and one at the main viewer's.
                     std::ofstream(folder + "/main.sock") << "x";
                     std::ofstream(folder + "/satellite.sock") << "x";
                 }},
        PathCase{"FolderIsALink",
                 [](const TraceClientTest&, const std::string& folder, const std::string& real) {
                     ASSERT_EQ(symlink(real.c_str(), folder.c_str()), 0);
                 }},
        PathCase{"FolderOpenToOthers",
                 [](const TraceClientTest&, const std::string& folder, const std::string& real) {
                     ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
                     // A hard link is the very same socket, not a symbolic link, so a connection
                     // through it would reach the live viewer. Only the folder's mode is left to
                     // stop the line.
                     ASSERT_EQ(link((real + "/main.sock").c_str(), (folder + "/main.sock").c_str()),
                               0);
                     // chmod sets 0755 exactly, whereas a mode given to mkdir would be cut by the
                     // umask.
                     ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
                 }}),
    [](const auto& row) { return std::string(row.param.name); });

// The global pointer is null before and after the scope and set only within it, so code that uses
// TraceClient needs a live TraceClientScope. The send finds neither a viewer nor an ExePath and
// drops its line.
TEST_F(TraceClientTest, ScopeCreatesAndDestroysTheOneClient)
{
    EXPECT_EQ(TraceClient, nullptr);
    {
        TraceClientScope scope;
        ASSERT_NE(TraceClient, nullptr);
        EXPECT_TRUE(TraceClient->sendEnabled());
        TraceClient->SendTraceMessage("nowhere");
    }
    EXPECT_EQ(TraceClient, nullptr);
}

} // namespace
