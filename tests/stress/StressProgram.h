#pragma once

#include "tests/support/Folder.h"
#include "trace/TraceIntf.h"

#include <QApplication>

#include <cstdint>
#include <memory>

namespace stress {

// The program's surroundings in a test process, as its entry builds them: the trace client,
// then the application, offscreen and away from any viewer. Made once, on first use.
void startProgramOnce();

// The seed of a test's randomness: LETTRIX_STRESS_SEED where set, else the given one.
// Printed, so that a failing run can be repeated.
std::uint32_t stressSeed(std::uint32_t fallback);

} // namespace stress
