#include "trace/TraceIntf.h"

#include "platform/system/Executable.h"
#include "platform/system/TickCount.h"
#include "trace/CommandWords.h"
#include "trace/TraceRecord.h"
#include "trace/ViewerConfig.h"

#include <cerrno>
#include <thread>

namespace {

using platform::OwnConnection;
using platform::SysResult;

// The start buffer of the viewer's command line holds 255 characters; a longer line is refused
// rather than cut, as a cut line could name another program.
constexpr std::size_t kMaxCommandLine = 255;
constexpr auto kStartPollInterval = std::chrono::milliseconds(10);

// A viewer is there but takes no line now: hung (EBUSY, ETIMEDOUT), or the wait was stopped.
bool viewerThereButDropped(int error)
{
    return error == EBUSY || error == ETIMEDOUT || error == ECANCELED;
}

} // namespace

TTraceViewerClient* TraceClient = nullptr;

TTraceViewerClient::TTraceViewerClient(std::chrono::milliseconds limit, trace::SearchWatch watch)
    : BypassSatellite(trace::readBypassSatellite()),
      appName_(trace::appNameFromExecutable(platform::executablePath())), limit_(limit),
      search_(trace::viewerSocketFolder(), trace::systemConfigPath(), watch)
{
}

void TTraceViewerClient::SendTraceMessage(const std::string& text)
{
    if (!SendEnabled)
        return;
    // The record's time is the send's start, also where a viewer must first be started.
    const std::uint64_t now = platform::tickCount64();
    const auto target = findTarget(now);
    // A refused or failed send is no concern of the caller. The record is made only for a
    // viewer, as most sends find none.
    if (!target)
        return;
    const auto answered = platform::sendAndAwaitAnswer(
        target->fd.get(), trace::encodeTraceLine(static_cast<std::uint32_t>(now), appName_, text),
        waitFromNow());
    if (answered && startedViewer_ && target->peerProcess == startedViewer_->process.pid())
        startedViewer_->answered = true;
    if (!answered && answered.error() == ETIMEDOUT && inRun_)
        hung_.remember(target->socketFile, target->peerProcess);
}

void TTraceViewerClient::beginRun(std::function<bool()> shouldStop)
{
    hung_.forget();
    shouldStop_ = std::move(shouldStop);
    inRun_ = true;
}

void TTraceViewerClient::endRun()
{
    hung_.forget();
    shouldStop_ = {};
    inRun_ = false;
}

platform::SocketWait TTraceViewerClient::waitFromNow() const
{
    return {std::chrono::steady_clock::now() + limit_, shouldStop_};
}

// Searched afresh at every send: the search's watch sees what changed since the last one, the
// folder's being private included.
SysResult<OwnConnection> TTraceViewerClient::findTarget(std::uint64_t now)
{
    search_.update(now);
    for (bool lookedAgain = false;; lookedAgain = true) {
        if (auto viewer = connectFound(); viewer || viewerThereButDropped(viewer.error()))
            return viewer;
        const std::string& commandLine = search_.commandLine();
        if (commandLine.empty())
            return SysResult<OwnConnection>::failure(ENOENT);
        if (startHeldBack(commandLine))
            return SysResult<OwnConnection>::failure(EBUSY);
        if (lookedAgain)
            return startViewer(commandLine);
        // The watch may tell of a viewer that came up a moment ago only later; a start costs
        // far more than a look.
        search_.lookAgain();
    }
}

// The satellite where it is there and not bypassed, else the main window.
SysResult<OwnConnection> TTraceViewerClient::connectFound()
{
    auto viewer = SysResult<OwnConnection>::failure(ENOENT);
    if (!BypassSatellite && search_.satelliteThere())
        viewer = connectViewer(search_.satelliteSocket());
    if (!viewer && !viewerThereButDropped(viewer.error()) && search_.mainThere())
        viewer = connectViewer(search_.mainSocket());
    return viewer;
}

// Started from this command line before and not answering yet: its lines are dropped until it
// does, so that a viewer that never comes up is started once, not once a line. One that has
// answered and left, or a command line that names another program now, is started again.
bool TTraceViewerClient::startHeldBack(const std::string& commandLine) const
{
    return startedViewer_ && !startedViewer_->answered &&
           startedViewer_->commandLine == commandLine && startedViewer_->process.running();
}

SysResult<OwnConnection> TTraceViewerClient::connectViewer(const std::string& socket)
{
    if (hung_.holdsSocketAt(socket))
        return SysResult<OwnConnection>::failure(EBUSY);
    auto viewer = platform::connectOwnSeqPacket(socket, waitFromNow());
    // A queue that stayed full through the wait is a hung viewer too.
    if (!viewer && viewer.error() == ETIMEDOUT && inRun_)
        if (const auto file = platform::socketFileAt(socket))
            hung_.remember(file.value(), 0);
    return viewer;
}

SysResult<OwnConnection> TTraceViewerClient::startViewer(const std::string& commandLine)
{
    if (commandLine.size() > kMaxCommandLine)
        failToStart();
    const auto words = trace::splitCommandWords(commandLine);
    if (!words)
        failToStart();
    const auto pid = platform::spawnProgram(*words);
    if (!pid)
        failToStart();
    startedViewer_.emplace(StartedViewer{platform::ReapedChild(pid.value()), commandLine});
    // Ready once its main socket answers; a viewer that never comes up costs the line only.
    const platform::SocketWait wait = waitFromNow();
    for (;;) {
        const bool running = startedViewer_->process.running();
        if (platform::isPrivateFolder(search_.socketFolder()))
            if (auto main = platform::connectOwnSeqPacket(search_.mainSocket(), wait))
                return main;
        if (!running || std::chrono::steady_clock::now() >= wait.deadline ||
            (wait.shouldStop && wait.shouldStop()))
            return SysResult<OwnConnection>::failure(ETIMEDOUT);
        std::this_thread::sleep_for(kStartPollInterval);
    }
}

void TTraceViewerClient::failToStart()
{
    SendEnabled = false;
    throw ETraceViewerException(QStringLiteral("The Trace (32-bit) Viewer could not be started"));
}

TraceClientScope::TraceClientScope(std::chrono::milliseconds limit, trace::SearchWatch watch)
{
    TraceClient = new TTraceViewerClient(limit, watch);
}

TraceClientScope::~TraceClientScope()
{
    delete TraceClient;
    TraceClient = nullptr;
}

TraceRunScope::TraceRunScope(std::function<bool()> shouldStop)
{
    if (TraceClient)
        TraceClient->beginRun(std::move(shouldStop));
}

TraceRunScope::~TraceRunScope()
{
    if (TraceClient)
        TraceClient->endRun();
}
