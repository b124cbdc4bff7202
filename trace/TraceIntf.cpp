#include "trace/TraceIntf.h"

#include "platform/system/Executable.h"
#include "platform/system/Spawn.h"
#include "platform/system/TickCount.h"
#include "platform/system/UnixSocket.h"
#include "trace/CommandWords.h"
#include "trace/TraceRecord.h"
#include "trace/ViewerConfig.h"
#include "trace/ViewerLink.h"

#include <chrono>
#include <thread>

namespace {

// The start buffer of the viewer's command line holds 255 characters; a longer line is refused
// rather than cut, as a cut line could name another program.
constexpr std::size_t kMaxCommandLine = 255;
constexpr auto kStartPollInterval = std::chrono::milliseconds(10);

} // namespace

TTraceViewerClient* TraceClient = nullptr;

TTraceViewerClient::TTraceViewerClient()
    : BypassSatellite(trace::readBypassSatellite()),
      appName_(trace::appNameFromExecutable(platform::executablePath())),
      socketFolder_(trace::viewerSocketFolder()),
      satelliteSocket_(trace::satelliteSocketPath(socketFolder_)),
      mainSocket_(trace::mainSocketPath(socketFolder_)), systemConfig_(trace::systemConfigPath()),
      timeout_(trace::viewerTimeout())
{
}

void TTraceViewerClient::SendTraceMessage(const std::string& text)
{
    if (!SendEnabled)
        return;
    const std::uint32_t tick = platform::tickCount();
    const platform::FileDescriptor target = findTarget();
    // A refused or failed send is no concern of the caller. The record is made only for a
    // viewer, as most sends find none.
    if (target)
        platform::sendAndAwaitAnswer(target.get(), trace::encodeTraceLine(tick, appName_, text));
}

// Searched afresh every time; a missing folder or socket costs one lstat and no connect.
platform::FileDescriptor TTraceViewerClient::connectViewer(bool satelliteFirst) const
{
    if (!platform::isPrivateFolder(socketFolder_))
        return {};
    if (satelliteFirst)
        if (auto satellite = platform::connectOwnSeqPacket(satelliteSocket_, timeout_))
            return satellite;
    return platform::connectOwnSeqPacket(mainSocket_, timeout_);
}

platform::FileDescriptor TTraceViewerClient::findTarget()
{
    if (auto viewer = connectViewer(!BypassSatellite))
        return viewer;
    const std::string commandLine = trace::readViewerCommandLine(systemConfig_);
    if (commandLine.empty())
        return {};
    return startViewer(commandLine);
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
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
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
