/*
 * Starts the viewer: the options are settled first, then runViewer opens the socket, picks a
 * handler that prints records or adds them to the model, and runs the event loop. Each record's
 * path is server, handler, clock, then standard output or the window's model.
 */
#include "platform/system/Exception.h"
#include "platform/system/QuitOnSignals.h"
#include "platform/system/TickCount.h"
#include "platform/system/UnixSocket.h"
#include "trace/ViewerLink.h"
#include "trace/viewer/RecordText.h"
#include "trace/viewer/TraceRecordModel.h"
#include "trace/viewer/TraceServer.h"
#include "trace/viewer/TraceViewerWindow.h"
#include "trace/viewer/ViewerClock.h"
#include "trace/viewer/ViewerOptions.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTime>

#include <cstdio>
#include <memory>

namespace trace {
namespace {

int runViewer(int argc, char** argv, const ViewerOptions& options)
{
    // Print mode needs no display.
    std::unique_ptr<QCoreApplication> app;
    if (options.print)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    platform::quitOnTerminationSignals();

    const std::string folder = viewerSocketFolder();
    // The folder has to be there before the listener can create its socket in it.
    platform::makePrivateFolder(folder);
    platform::SeqPacketListener listener(options.satellite ? satelliteSocketPath(folder)
                                                           : mainSocketPath(folder));
    // The two readings belong to one moment. Started at tick 5000 and 10:00:00, a record with tick
    // 7000 that arrives at 7010 gets 2010 - 10 = 2000 ms on top, so 10:00:02.000.
    const ViewerClock clock(platform::tickCount64(), QTime::currentTime().msecsSinceStartOfDay());
    TraceRecordModel model;
    std::unique_ptr<TraceViewerWindow> window;
    TraceServer::RecordHandler handler;
    if (options.print) {
        handler = [&clock](const TraceRecord& record) {
            std::printf(
                "%s\n",
                printLine(record, clock.sentAt(record.tickCount, platform::tickCount64())).c_str());
            // Into a pipe or file, output would otherwise sit in the buffer and lines would show
            // up late.
            std::fflush(stdout);
        };
    } else {
        handler = [&model, &clock](const TraceRecord& record) {
            model.append(record, clock.sentAt(record.tickCount, platform::tickCount64()));
        };
        window = std::make_unique<TraceViewerWindow>(options.satellite
                                                         ? QStringLiteral("Trace Satellite Window")
                                                         : QStringLiteral("Trace Viewer (32-bit)"),
                                                     &model);
        window->show();
    }
    // Made last and so destroyed first: its handler refers to the clock and the model, and it
    // watches the listener's descriptor.
    TraceServer server(listener.fd(), handler);
    return app->exec();
}

} // namespace
} // namespace trace

int main(int argc, char** argv)
{
    // Parsed before Qt sees the command line, so Qt's own options, such as -platform, count as
    // unknown and bring up the usage text.
    const auto options = trace::parseViewerOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!options) {
        std::fputs(trace::kViewerUsage, stderr);
        return 2;
    }
    // Help wins where both help and version are asked for; neither creates a Qt application, so
    // both work without a display.
    if (options->help) {
        std::fputs(trace::kViewerUsage, stdout);
        return 0;
    }
    if (options->version) {
        std::fputs(trace::kViewerVersion, stdout);
        return 0;
    }
    // Exit status 1 means that the viewer failed with a platform error, 2 above a wrong command
    // line.
    try {
        return trace::runViewer(argc, argv, *options);
    } catch (const platform::Exception& error) {
        std::fprintf(stderr, "trace-viewer: %s\n", error.what());
        return 1;
    }
}
