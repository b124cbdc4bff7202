#pragma once

namespace platform {

// Turns SIGINT and SIGTERM into a request to stop that the program reads when it can: a run
// stops after the file in hand. A second such signal ends the program as it would by default.
void catchStopSignals();

// The first stop signal that came; 0 while none did.
int stopSignal();

} // namespace platform
