#pragma once

#include <string>

namespace testsupport {

// Ends every process but this one whose environment holds entry ("NAME=value"), with the
// process groups they lead, and waits until none runs any longer. A test gives the processes it
// starts, and those that they start in sessions of their own, an entry of its own this way, so
// that none outlives the test holding its output open.
void endMarkedProcesses(const std::string& entry);

} // namespace testsupport
