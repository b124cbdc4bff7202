#pragma once

#include <functional>

namespace platform {

// Runs the action in the event loop whenever SIGINT, SIGTERM or SIGHUP arrives, so that the
// program leaves through its normal exit path. Call once, after the application object exists.
void onTerminationSignals(std::function<void()> action);

// Ends the application's event loop on those signals, so that the program cleans up after itself.
void quitOnTerminationSignals();

} // namespace platform
