/*
 * Makes a trace client, sends one message, changes something around the client and checks which
 * viewer, if any, receives the next message. Each row of changes is crossed with each way of
 * watching, so the same arrivals are expected whatever the client learns the change from. A test
 * runs the row's arrangement first, then makes the client and its first send, then makes the
 * change, and only then sends again. The chain tests do the same with several steps on one client.
 * The viewers are held by the fixture, where the rows' functions start and stop them and the test
 * reads their output.
 */
#include "tests/support/NoFileLeft.h"
#include "tests/trace/TraceTestSupport.h"
#include "trace/TraceIntf.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Every change made between two sends, a millisecond before the second, is seen by it: with the
// kernel's watch that answers the search, with no watch at all, with a watch whose queue
// overflowed before the change, and with the paths' status looked at instead.

namespace {

namespace fs = std::filesystem;

// StartedViewer is a viewer that the client launches itself through ExePath; the test holds no
// process for it and finds its lines in started.txt.
enum class Arrival { Main, Satellite, StartedViewer, Nowhere };
// Kept and Overflowed make the client in the same way and differ only in the test filling the
// queue ahead of the change.
enum class Watch { Kept, NoneMade, Overflowed, Status };

// The rows' functions stand outside the class and reach the test only through a reference, so the
// inherited helpers that they call are made public here.
class FreshnessTest : public TraceEnvironment {
public:
    using TraceEnvironment::mainSocket;
    using TraceEnvironment::path;
    using TraceEnvironment::satelliteSocket;
    using TraceEnvironment::setExePath;
    using TraceEnvironment::socketFolder;
    using TraceEnvironment::writeSystemConfig;

    // An empty socket means the usual main socket. A row that starts the viewer in another folder
    // passes the path at which that viewer will listen.
    void startMain(const std::string& socket = {})
    {
        main.emplace(std::vector<std::string>{"--print"}, socket.empty() ? mainSocket() : socket);
        ASSERT_TRUE(main->started()) << main->errorOutput();
    }
    void startSatellite()
    {
        satellite.emplace(std::vector<std::string>{"--satellite", "--print"}, satelliteSocket());
        ASSERT_TRUE(satellite->started()) << satellite->errorOutput();
    }
    // ExePath: a viewer in print mode, its lines appended to started.txt.
    std::string startingExePath() const
    {
        // The shell gets the viewer's path as $0 and the output file as $1. With exec the viewer
        // takes the shell's place, and >> keeps what an earlier viewer has written to the file.
        return "/bin/sh -c 'exec \"$0\" --print >>\"$1\" 2>&1' " + viewerPath() + " \"" +
               path("started.txt") + "\"";
    }
    // The texts the viewers that the client started have printed.
    std::vector<std::string> startedTexts() const
    {
        std::vector<std::string> texts;
        std::ifstream in(path("started.txt"));
        // Lines that do not parse as a record, such as the error output that 2>&1 mixes in, are
        // passed over.
        for (std::string line; std::getline(in, line);)
            if (const auto printed = parsePrinted(line))
                texts.push_back(printed->text);
        return texts;
    }

    // A viewer that a row has stopped stays in its optional, and the test still asks it for lines
    // afterwards.
    std::optional<ViewerProcess> main;
    std::optional<ViewerProcess> satellite;

protected:
    void TearDown() override
    {
        // A viewer started by the client is held by neither optional, so it is reached through the
        // main socket, and before the base class takes the environment down.
        stopListener(mainSocket());
        main.reset();
        satellite.reset();
        TraceEnvironment::TearDown();
    }
};

// The functions take the fixture as an argument because the rows belong to no test object. An
// empty before means that nothing is arranged.
struct Change {
    const char* name;
    std::function<void(FreshnessTest&)> before; // ahead of the first send
    std::function<void(FreshnessTest&)> change; // between the first send and the second
    Arrival second;
};

// The parent must exist and the folder must not, or mkdir fails. The mode matters: a sockets'
// folder open to others is not used, as the row SocketsFolderOpenedToOthers expects.
void makePrivate(const std::string& folder)
{
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0) << folder;
}

// A viewer runs, and the settings name one that the client can start.
void startableViewerRunning(FreshnessTest& t)
{
    // The settings are written first, so they are in place when the client is made. ExePath comes
    // into use only after the row has stopped main.
    t.setExePath(t.startingExePath());
    t.startMain();
}

// The client is made between the two functions of a row: before decides what exists when it first
// looks, change is what it has to notice afterwards.
const Change kChanges[] = {
    {"ViewerStartedInTheSocketsFolder", [](FreshnessTest& t) { makePrivate(t.socketFolder()); },
     [](FreshnessTest& t) { t.startMain(); }, Arrival::Main},
    {"SocketsFolderMadeWithTheViewer", {}, [](FreshnessTest& t) { t.startMain(); }, Arrival::Main},
    {"RuntimeFolderMadeLater", [](FreshnessTest& t) { ASSERT_EQ(rmdir(t.path("run").c_str()), 0); },
     [](FreshnessTest& t) {
         // Two levels appear between the sends: the runtime folder, and in it the sockets' folder
         // that comes with the viewer.
         makePrivate(t.path("run"));
         t.startMain();
     },
     Arrival::Main},
    {"ViewerStopped", startableViewerRunning, [](FreshnessTest& t) { t.main->stop(); },
     Arrival::StartedViewer},
    {"SatelliteOpened", [](FreshnessTest& t) { t.startMain(); },
     [](FreshnessTest& t) { t.startSatellite(); }, Arrival::Satellite},
    {"SatelliteClosed",
     [](FreshnessTest& t) {
         t.startMain();
         t.startSatellite();
     },
     [](FreshnessTest& t) { t.satellite->stop(); }, Arrival::Main},
    {"SocketsFolderRemoved", startableViewerRunning,
     [](FreshnessTest& t) {
         // The viewer is stopped before its folder goes, since one that finds its socket file
         // removed ends by itself with an error.
         t.main->stop();
         fs::remove_all(t.socketFolder());
     },
     Arrival::StartedViewer},
    {"SocketsFolderSwappedForOneWithAViewer",
     [](FreshnessTest& t) {
         makePrivate(t.socketFolder());
         makePrivate(t.path("elsewhere"));
         // Copied into a string, because the setenv that follows may invalidate what getenv points
         // at. The value is put back before the client is made, so only the viewer runs under the
         // other folder.
         const std::string runtime = getenv("XDG_RUNTIME_DIR");
         setenv("XDG_RUNTIME_DIR", t.path("elsewhere").c_str(), 1);
         t.startMain(t.path("elsewhere/trace-viewer/main.sock"));
         setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
     },
     [](FreshnessTest& t) {
         // A folder can be renamed over another only while the target is empty, which holds as no
         // viewer has run there. The socket moves with its folder, so the viewer, still listening,
         // is now reached under the usual path.
         ASSERT_EQ(std::rename(t.path("elsewhere/trace-viewer").c_str(), t.socketFolder().c_str()),
                   0);
     },
     Arrival::Main},
    {"SocketsFolderOpenedToOthers", [](FreshnessTest& t) { t.startMain(); },
     [](FreshnessTest& t) { ASSERT_EQ(chmod(t.socketFolder().c_str(), 0755), 0); },
     Arrival::Nowhere},
    {"SettingsWrittenInPlace",
     [](FreshnessTest& t) { t.writeSystemConfig("[Viewer]\r\nExePath=\r\n"); },
     [](FreshnessTest& t) {
         // Truncating and writing keeps the same inode, and no name in the folder changes, so
         // looking out for new or renamed files would not be enough to notice this.
         const int fd = open(t.path("viewer.ini").c_str(), O_WRONLY | O_TRUNC);
         const std::string text = "[Viewer]\r\nExePath=" + t.startingExePath() + "\r\n";
         ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
         close(fd);
     },
     Arrival::StartedViewer},
    {"SettingsReplacedByARename",
     [](FreshnessTest& t) { t.writeSystemConfig("[Viewer]\r\nExePath=\r\n"); },
     [](FreshnessTest& t) {
         // The temporary stream is closed at the end of its statement, so the new file is whole
         // before the rename puts it, with another inode, under the old name.
         std::ofstream(t.path("viewer.ini.new"))
             << "[Viewer]\r\nExePath=" << t.startingExePath() << "\r\n";
         ASSERT_EQ(std::rename(t.path("viewer.ini.new").c_str(), t.path("viewer.ini").c_str()), 0);
     },
     Arrival::StartedViewer},
    {"SettingsRemoved", startableViewerRunning,
     [](FreshnessTest& t) {
         // No viewer is left and no ExePath can be read any more, so the second text has nowhere
         // to go.
         t.main->stop();
         ASSERT_EQ(unlink(t.path("viewer.ini").c_str()), 0);
     },
     Arrival::Nowhere},
    {"SettingsFolderMadeLater",
     [](FreshnessTest& t) {
         // The client, made after this, reads the environment.
         setenv("TRACE_VIEWER_SYSTEM_CONFIG", t.path("etc/trace-viewer/viewer.ini").c_str(), 1);
     },
     [](FreshnessTest& t) {
         fs::create_directories(t.path("etc/trace-viewer"));
         std::ofstream(t.path("etc/trace-viewer/viewer.ini"))
             << "[Viewer]\r\nExePath=" << t.startingExePath() << "\r\n";
     },
     Arrival::StartedViewer},
};

// Fills the watch's queue past its limit with events of names that do not matter, in a folder
// that every arrangement above watches: two files' attributes changed in turn, which the kernel
// cannot fold into one event.
void overflowTheQueue(const std::string& folder, long limit)
{
    const std::string noise[] = {folder + "/noise-a", folder + "/noise-b"};
    for (const auto& file : noise)
        std::ofstream{file};
    // Even rounds take noise-a and odd ones noise-b, and the mode changes every second round: a
    // 0600, b 0600, a 0644, b 0644. Counting from 0 to limit inclusive makes one event more than
    // the queue holds.
    for (long i = 0; i <= limit; ++i)
        chmod(noise[i % 2].c_str(), i % 4 < 2 ? 0600 : 0644);
}

// If the file cannot be opened, the -1 stays, and whyNotWith takes it as a reason to skip.
long queueLimit()
{
    long limit = -1;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> limit;
    return limit;
}

// Why the rows cannot be run with that watch here; empty where they can.
std::string whyNotWith(Watch watch)
{
    const long limit = queueLimit();
    // A limit of 1048576 is still filled; anything above it, or the -1 of an unreadable limit,
    // skips the row.
    if (watch == Watch::Overflowed && (limit < 0 || limit > (1 << 20)))
        return "the inotify queue limit is too large to fill in a test: " + std::to_string(limit);
    return {};
}

// The client, made where the watch can or cannot be made as asked.
void makeClient(std::optional<TTraceViewerClient>& client, Watch watch)
{
    // noFile lasts only to the end of this block, so it covers the making of the client and not
    // its sends, which need descriptors of their own.
    if (watch == Watch::NoneMade) {
        const testsupport::NoFileLeft noFile;
        client.emplace();
    } else if (watch == Watch::Status) {
        client.emplace(trace::kViewerTimeout, trace::SearchWatch::Status);
    } else {
        client.emplace();
    }
}

// The case's own set-up, then a client and its first send, read off by the viewers that run.
void sendFirst(FreshnessTest& t, const std::function<void(FreshnessTest&)>& before, Watch watch,
               std::optional<TTraceViewerClient>& client)
{
    // Some rows have no arrangement, and calling an empty std::function would throw.
    if (before)
        before(t);
    makeClient(client, watch);
    client->SendTraceMessage("first");
    // Taking the first text out here means that a later nextLine gives the line of a later send or
    // none. A viewer that did not receive it costs up to 200 ms.
    for (auto* viewer : {&t.main, &t.satellite})
        if (*viewer)
            (*viewer)->nextLine(std::chrono::milliseconds(200));
}

// The suffix keeps the names unique, as gtest requires: the row ViewerStopped becomes
// ViewerStopped_Watched, ViewerStopped_NoWatch and so on.
std::string caseName(const char* row, Watch watch)
{
    return std::string(row) + (watch == Watch::Kept       ? "_Watched"
                               : watch == Watch::NoneMade ? "_NoWatch"
                               : watch == Watch::Status   ? "_Status"
                                                          : "_Overflowed");
}

class FreshnessTable : public FreshnessTest,
                       public testing::WithParamInterface<std::tuple<Change, Watch>> {};

TEST_P(FreshnessTable, TheNextSendSeesTheChange)
{
    const auto& [row, watch] = GetParam();
    if (const std::string why = whyNotWith(watch); !why.empty())
        GTEST_SKIP() << why;
    std::optional<TTraceViewerClient> client;
    sendFirst(*this, row.before, watch, client);
    // Filled after the first send, which may have emptied the queue, and before the change, whose
    // own event then finds no room.
    if (watch == Watch::Overflowed)
        overflowTheQueue(path(""), queueLimit());
    row.change(*this);
    // The watch may tell of a change up to a millisecond late.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));

    client->SendTraceMessage("second");
    const auto textAt = [](std::optional<ViewerProcess>& viewer) -> std::optional<std::string> {
        if (!viewer)
            return std::nullopt;
        // With no waiting, the test counts on the line being there once SendTraceMessage has
        // returned.
        const auto line = viewer->nextLine(std::chrono::milliseconds(0));
        const auto printed = line ? parsePrinted(*line) : std::nullopt;
        return printed ? std::optional(printed->text) : std::nullopt;
    };
    const auto started = startedTexts();
    const bool atStarted = std::find(started.begin(), started.end(), "second") != started.end();
    // These checks work both ways: a row that names the satellite also fails if the text turns up
    // at main or in started.txt, and Nowhere asks for its absence from all three.
    EXPECT_EQ(textAt(main) == "second", row.second == Arrival::Main);
    EXPECT_EQ(textAt(satellite) == "second", row.second == Arrival::Satellite);
    EXPECT_EQ(atStarted, row.second == Arrival::StartedViewer);
    // A send that reached nobody must not switch the client off.
    EXPECT_TRUE(client->sendEnabled());
}

const Watch kWatches[] = {Watch::Kept, Watch::NoneMade, Watch::Overflowed, Watch::Status};

INSTANTIATE_TEST_SUITE_P(Changes, FreshnessTable,
                         testing::Combine(testing::ValuesIn(kChanges), testing::ValuesIn(kWatches)),
                         [](const auto& row) {
                             return caseName(std::get<0>(row.param).name, std::get<1>(row.param));
                         });

// Changes one after another, a send after each: every send sees the changes made before it,
// also those made where the folders watched are themselves new.
struct Step {
    std::function<void(FreshnessTest&)> change;
    // Only main is read in the chains, so a step can tell Main from every other value but not
    // those values from each other.
    Arrival arrival;
};

// The steps share one client and one fixture, and each begins with what the step before has left.
struct Chain {
    const char* name;
    std::function<void(FreshnessTest&)> before;
    std::vector<Step> steps;
};

void stopAndRemoveTheSocketsFolder(FreshnessTest& t)
{
    t.main->stop();
    // Emptying main tells the test that there is no viewer to read from.
    t.main.reset();
    fs::remove_all(t.socketFolder());
}

// The second chain removes the folder twice: once it is made again ahead of the viewer, once only
// with it.
const Chain kChains[] = {
    {"SocketsFolderMadeThenAViewerStartedInIt",
     {},
     {{[](FreshnessTest& t) { makePrivate(t.socketFolder()); }, Arrival::Nowhere},
      {[](FreshnessTest& t) { t.startMain(); }, Arrival::Main}}},
    {"SocketsFolderRemovedAndMadeAgain",
     [](FreshnessTest& t) { t.startMain(); },
     {{stopAndRemoveTheSocketsFolder, Arrival::Nowhere},
      {[](FreshnessTest& t) { makePrivate(t.socketFolder()); }, Arrival::Nowhere},
      {[](FreshnessTest& t) { t.startMain(); }, Arrival::Main},
      {stopAndRemoveTheSocketsFolder, Arrival::Nowhere},
      {[](FreshnessTest& t) { t.startMain(); }, Arrival::Main}}},
};

class ChainTable : public FreshnessTest,
                   public testing::WithParamInterface<std::tuple<Chain, Watch>> {};

TEST_P(ChainTable, EachSendSeesTheChangesBeforeIt)
{
    const auto& [chain, watch] = GetParam();
    if (const std::string why = whyNotWith(watch); !why.empty())
        GTEST_SKIP() << why;
    std::optional<TTraceViewerClient> client;
    sendFirst(*this, chain.before, watch, client);
    for (std::size_t step = 0; step < chain.steps.size(); ++step) {
        SCOPED_TRACE("step " + std::to_string(step + 1));
        // Filled anew for each step, since the send before may have read the queue empty.
        if (watch == Watch::Overflowed)
            overflowTheQueue(path(""), queueLimit());
        chain.steps[step].change(*this);
        // The status is looked at again in the next millisecond only.
        if (watch == Watch::Status)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // A text for each step, such as "send 2", keeps a line left over from an earlier step from
        // passing for this one.
        const std::string text = "send " + std::to_string(step + 1);
        client->SendTraceMessage(text);
        const auto line = main ? main->nextLine(std::chrono::milliseconds(0)) : std::nullopt;
        const auto printed = line ? parsePrinted(*line) : std::nullopt;
        EXPECT_EQ(printed && printed->text == text, chain.steps[step].arrival == Arrival::Main);
    }
}

INSTANTIATE_TEST_SUITE_P(Chains, ChainTable,
                         testing::Combine(testing::ValuesIn(kChains), testing::ValuesIn(kWatches)),
                         [](const auto& row) {
                             return caseName(std::get<0>(row.param).name, std::get<1>(row.param));
                         });

} // namespace
