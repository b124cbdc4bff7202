/*
 * Starts the viewer and runs it in one of two modes, printing or window, until the event loop
 * ends. runViewer() sets up what both share, in order: application object, socket folder,
 * listener, watch on the socket file, clock. Either mode then gives a TraceServer a handler that
 * dates each record by that clock and passes it to the output or the model. What is used by
 * reference is declared before its user, so that it is destroyed after it.
 */
#include "platform/system/Exception.h"
#include "platform/system/QuitOnSignals.h"
#include "platform/system/TickCount.h"
#include "platform/system/UnixSocket.h"
#include "trace/ViewerLink.h"
#include "trace/viewer/PrintOutput.h"
#include "trace/viewer/ProblemReport.h"
#include "trace/viewer/RecordText.h"
#include "trace/viewer/SocketFileWatch.h"
#include "trace/viewer/TraceRecordModel.h"
#include "trace/viewer/TraceServer.h"
#include "trace/viewer/TraceViewerWindow.h"
#include "trace/viewer/ViewerClock.h"
#include "trace/viewer/ViewerOptions.h"
#include "trace/viewer/ViewerSettings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTime>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace trace {
namespace {

// What a consumer that reads at all takes at the end, and no more: SIGTERM ends the viewer
// within a second also where nothing reads.
constexpr std::chrono::milliseconds kLastOutputTime{250};

int runPrinting(QCoreApplication& app, int listener, const ViewerClock& clock)
{
    PrintOutput output(STDOUT_FILENO);
    QObject::connect(&output, &PrintOutput::failed, [](int error) {
        reportProblem(std::string("cannot write the output: ") + std::strerror(error));
        QCoreApplication::exit(1);
    });
    // The result of print() becomes the answer to the sender: false tells it that the record was
    // refused.
    const TraceServer server(listener, [&](const TraceRecord& record) {
        return output.print(
            printLine(record, clock.sentAt(record.tickCount, platform::tickCount64())));
    });
    const int status = app.exec();
    // Runs once the event loop has ended, so lines still waiting get a last, limited chance to go
    // out.
    if (const auto unprinted = output.finish(kLastOutputTime); unprinted > 0)
        reportProblem(std::to_string(unprinted) +
                      " lines were not printed: the output was not read");
    return status;
}

int runWindow(QCoreApplication& app, int listener, const ViewerClock& clock,
              const ViewerOptions& options)
{
    std::size_t history = 0;
    // The command line wins, and the settings file is then not read at all, so a bad value in it
    // goes unreported.
    if (options.history) {
        history = *options.history;
    } else {
        const auto setting = readHistorySetting(viewerSettingsPath());
        if (!setting.problem.empty())
            reportProblem(setting.problem);
        history = setting.rows;
    }
    TraceRecordModel model(history);
    const TraceServer server(listener, [&](const TraceRecord& record) {
        model.append(record, clock.sentAt(record.tickCount, platform::tickCount64()));
        // The model takes every record; to make room it drops old rows, not new ones.
        return true;
    });
    TraceViewerWindow window(options.satellite ? QStringLiteral("Trace Satellite Window")
                                               : QStringLiteral("Trace Viewer (32-bit)"),
                             &model);
    window.show();
    return app.exec();
}

int runViewer(int argc, char** argv, const ViewerOptions& options)
{
    // A standard error that has gone fails the report rather than ending the viewer before it
    // has removed its socket.
    std::signal(SIGPIPE, SIG_IGN);
    // Print mode needs no display.
    std::unique_ptr<QCoreApplication> app;
    // This choice must match the one at the end: runWindow() creates widgets, which need a
    // QApplication.
    if (options.print)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    platform::quitOnTerminationSignals();

    const std::string folder = viewerSocketFolder();
    // Comes before the listener, whose socket path lies in this folder.
    platform::makePrivateFolder(folder);
    const platform::SeqPacketListener listener(options.satellite ? satelliteSocketPath(folder)
                                                                 : mainSocketPath(folder));
    const SocketFileWatch watch(listener);
    QObject::connect(&watch, &SocketFileWatch::lost, [](const std::string& what) {
        reportProblem(what + "; ending, as senders no longer reach this viewer");
        QCoreApplication::exit(1);
    });
    // Ties a tick count to a time of day. If tick 5000 is 10:00:00.000, a record stamped 4990 that
    // arrives at tick 5000 shows as 09:59:59.990.
    const ViewerClock clock(platform::tickCount64(), QTime::currentTime().msecsSinceStartOfDay());
    return options.print ? runPrinting(*app, listener.fd(), clock)
                         : runWindow(*app, listener.fd(), clock, options);
}

} // namespace
} // namespace trace

int main(int argc, char** argv)
{
    const auto options = trace::parseViewerOptions(std::vector<std::string>(argv + 1, argv + argc));
    // Wrong usage goes to standard error with status 2, while a requested help text goes to
    // standard output with 0. An unknown word beside --help still ends here.
    if (!options) {
        std::fputs(trace::kViewerUsage, stderr);
        return 2;
    }
    if (options->help) {
        std::fputs(trace::kViewerUsage, stdout);
        return 0;
    }
    if (options->version) {
        std::fputs(trace::kViewerVersion, stdout);
        return 0;
    }
    // By the time the error is reported, runViewer()'s objects have been destroyed, the listener
    // among them.
    try {
        return trace::runViewer(argc, argv, *options);
    } catch (const platform::Exception& error) {
        trace::reportProblem(error.what());
        return 1;
    }
}
