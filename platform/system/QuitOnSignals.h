#pragma once

namespace platform {

// Ends the application's event loop on SIGINT, SIGTERM and SIGHUP, so that the program leaves
// through its normal exit path and cleans up after itself. Call once, after the application
// object exists.
void quitOnTerminationSignals();

} // namespace platform
