#include "TraceIntf.h"

#include "CommandWords.h"
#include "TraceRecord.h"
#include "ViewerConfig.h"
#include "ViewerLink.h"
#include "platform/Executable.h"
#include "platform/Spawn.h"
#include "platform/TickCount.h"
#include "platform/UnixSocket.h"

#include <cerrno>
#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace {

// The start buffer of the viewer's command line holds 255 characters; a longer line is refused
// rather than cut, as a cut line could name another program.
constexpr std::size_t kMaxCommandLine = 255;
constexpr auto kStartPollInterval = std::chrono::milliseconds(10);

// A missing folder or socket costs one lstat, no connect.
platform::FileDescriptor connectViewer(bool satelliteFirst)
{
    const std::string folder = trace::viewerSocketFolder();
    if (!platform::isPrivateFolder(folder))
        return {};
    if (satelliteFirst)
        if (auto satellite = platform::connectOwnSeqPacket(trace::satelliteSocketPath(folder),
                                                           trace::kViewerTimeout))
            return satellite;
    return platform::connectOwnSeqPacket(trace::mainSocketPath(folder), trace::kViewerTimeout);
}

// The paths a search looks at: the two sockets, then the file with "ExePath".
std::vector<std::string> searchedPaths()
{
    const std::string folder = trace::viewerSocketFolder();
    return {trace::satelliteSocketPath(folder), trace::mainSocketPath(folder),
            trace::systemConfigPath()};
}

bool nothingAt(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) != 0 && errno == ENOENT;
}

// Neither socket there, and no viewer to start.
bool searchFindsNothing(const std::vector<std::string>& searched)
{
    return nothingAt(searched[0]) && nothingAt(searched[1]) &&
           trace::readViewerCommandLine().empty();
}

} // namespace

TTraceViewerClient* TraceClient = nullptr;

TTraceViewerClient::TTraceViewerClient()
    : BypassSatellite(trace::readBypassSatellite()),
      appName_(trace::appNameFromExecutable(platform::executablePath()))
{
}

void TTraceViewerClient::SendTraceMessage(const std::string& text)
{
    if (!SendEnabled)
        return;
    const auto record = trace::encodeTraceLine(platform::tickCount(), appName_, text);
    const platform::FileDescriptor target = findTarget();
    // A refused or failed send is no concern of the caller.
    if (target)
        platform::sendAndAwaitAnswer(target.get(), record);
}

// Every send searches afresh. Where the last search found nothing at all, the kernel's word
// that nothing has changed at the paths it looked at stands for looking again: one read instead
// of a path lookup for each, since the no-viewer case is paid once per file of a run.
platform::FileDescriptor TTraceViewerClient::findTarget()
{
    if (emptySearchOrigin_.isNow() && emptySearch_.unchanged())
        return {};
    if (auto viewer = connectViewer(!BypassSatellite))
        return viewer;
    const std::string commandLine = trace::readViewerCommandLine();
    if (commandLine.empty()) {
        watchEmptySearch();
        return {};
    }
    return startViewer(commandLine);
}

void TTraceViewerClient::watchEmptySearch()
{
    // A socket that nobody answers may start answering without any change on disk; only
    // paths with nothing there are watched. Armed after the search, so a second look catches
    // what came up in between.
    emptySearchOrigin_ = trace::PlacesOrigin::now();
    const std::vector<std::string> searched = searchedPaths();
    if (!searchFindsNothing(searched) || !emptySearch_.watch(searched))
        return;
    if (!searchFindsNothing(searched))
        emptySearch_.clear();
}

platform::FileDescriptor TTraceViewerClient::startViewer(const std::string& commandLine)
{
    if (commandLine.size() > kMaxCommandLine)
        failToStart();
    const auto words = trace::splitCommandWords(commandLine);
    if (!words)
        failToStart();
    const auto pid = platform::spawnProgram(*words);
    if (!pid)
        failToStart();
    // Ready once its main socket answers; a viewer that never comes up costs the line only.
    const auto deadline = std::chrono::steady_clock::now() + trace::kViewerTimeout;
    for (;;) {
        const bool running = platform::isProcessRunning(*pid);
        if (auto main = connectViewer(false))
            return main;
        if (!running || std::chrono::steady_clock::now() >= deadline)
            return {};
        std::this_thread::sleep_for(kStartPollInterval);
    }
}

void TTraceViewerClient::failToStart()
{
    SendEnabled = false;
    throw ETraceViewerException(QStringLiteral("The Trace (32-bit) Viewer could not be started"));
}

TraceClientScope::TraceClientScope()
{
    TraceClient = new TTraceViewerClient;
}

TraceClientScope::~TraceClientScope()
{
    delete TraceClient;
    TraceClient = nullptr;
}
