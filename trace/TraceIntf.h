#pragma once

#include "platform/system/Exception.h"

#include <chrono>
#include <string>

namespace platform {
class FileDescriptor;
}

// The link to the trace viewer: each line becomes one record that the viewer's satellite window
// or, where none is open, its main window receives. Without a viewer every line is dropped.

class ETraceViewerException : public platform::Exception {
public:
    using platform::Exception::Exception;
};

class TTraceViewerClient {
public:
    // Reads "ByPass"; looks for no viewer.
    TTraceViewerClient();

    // Sends one line to the viewer found now, starting it from "ExePath" where none runs, and
    // returns once the viewer has processed the record or no viewer was found. Raises
    // ETraceViewerException, once, where the viewer cannot be started; silent from then on.
    void SendTraceMessage(const std::string& text);

    bool sendEnabled() const { return SendEnabled; }
    bool bypassSatellite() const { return BypassSatellite; }

private:
    platform::FileDescriptor findTarget();
    platform::FileDescriptor startViewer(const std::string& commandLine);
    [[noreturn]] void failToStart();

    platform::FileDescriptor connectViewer(bool satelliteFirst) const;

    bool SendEnabled = true;
    bool BypassSatellite = false;
    std::string appName_;
    // Where to look, from the environment at creation; what is there is looked at every time.
    std::string socketFolder_;
    std::string satelliteSocket_;
    std::string mainSocket_;
    std::string systemConfig_;
    std::chrono::milliseconds timeout_;
};

// The one client. Created at start-up before the main window, destroyed after the event loop.
extern TTraceViewerClient* TraceClient;

// Holds TraceClient for the life of the program: declare it in main() ahead of the application.
class TraceClientScope {
public:
    TraceClientScope();
    TraceClientScope(const TraceClientScope&) = delete;
    TraceClientScope& operator=(const TraceClientScope&) = delete;
    ~TraceClientScope();
};
