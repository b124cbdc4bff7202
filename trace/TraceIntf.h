#pragma once

#include "platform/system/Exception.h"
#include "platform/system/Spawn.h"
#include "platform/system/SysResult.h"
#include "trace/HungViewers.h"
#include "trace/ViewerLink.h"
#include "trace/ViewerSearch.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The link to the trace viewer: each line becomes one record that the viewer's satellite window
// or, where none is open, its main window receives. Without a viewer every line is dropped.

class ETraceViewerException : public platform::Exception {
public:
    using platform::Exception::Exception;
};

class TTraceViewerClient {
public:
    // Reads "ByPass"; looks for no viewer. The limit bounds each wait for a viewer: for one line
    // to be taken and answered, and for a started viewer to come up. The watch tells the search
    // of changes to the viewer's paths.
    explicit TTraceViewerClient(std::chrono::milliseconds limit = trace::kViewerTimeout,
                                trace::SearchWatch watch = trace::SearchWatch::Kernel);

    // Sends one line to the viewer found now, starting it from "ExePath" where none runs, and
    // returns once the viewer has processed the record or no viewer was found. Raises
    // ETraceViewerException, once, where the viewer cannot be started; silent from then on.
    void SendTraceMessage(const std::string& text);

    // A run (or the undo of one) tells the client when it begins and ends. In between, a viewer
    // that lets a line wait past the limit gets none of the run's later lines, and every wait
    // for a viewer also ends, within a second, once shouldStop says so (it is asked a few times
    // a second while the wait goes on, and may let the window handle its events meanwhile).
    void beginRun(std::function<bool()> shouldStop);
    void endRun();

    bool sendEnabled() const { return SendEnabled; }
    bool bypassSatellite() const { return BypassSatellite; }

private:
    platform::SysResult<platform::OwnConnection> findTarget(std::uint64_t now);
    platform::SysResult<platform::OwnConnection> connectFound();
    bool startHeldBack(const std::string& commandLine) const;
    platform::SysResult<platform::OwnConnection> connectViewer(const std::string& socket);
    platform::SysResult<platform::OwnConnection> startViewer(const std::string& commandLine);
    [[noreturn]] void failToStart();
    platform::SocketWait waitFromNow() const;

    bool SendEnabled = true;
    bool BypassSatellite = false;
    std::string appName_;
    std::chrono::milliseconds limit_;
    trace::ViewerSearch search_;
    // The viewer this client started last: while it runs and has answered no line, it holds
    // back every further start of the same command line.
    struct StartedViewer {
        platform::ReapedChild process;
        std::string commandLine;
        bool answered = false;
    };
    std::optional<StartedViewer> startedViewer_;
    bool inRun_ = false;
    std::function<bool()> shouldStop_;
    trace::HungViewers hung_;
};

// The one client. Created at start-up before the main window, destroyed after the event loop.
extern TTraceViewerClient* TraceClient;

// Holds TraceClient for the life of the program: declare it in main() ahead of the application.
class TraceClientScope {
public:
    explicit TraceClientScope(std::chrono::milliseconds limit = trace::kViewerTimeout,
                              trace::SearchWatch watch = trace::SearchWatch::Kernel);
    TraceClientScope(const TraceClientScope&) = delete;
    TraceClientScope& operator=(const TraceClientScope&) = delete;
    ~TraceClientScope();
};

// Tells the one client that a run begins, and that it has ended when this goes.
class TraceRunScope {
public:
    explicit TraceRunScope(std::function<bool()> shouldStop);
    TraceRunScope(const TraceRunScope&) = delete;
    TraceRunScope& operator=(const TraceRunScope&) = delete;
    ~TraceRunScope();
};
