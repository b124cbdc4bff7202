#pragma once

#include "conversion/RunHooks.h"

#include <functional>

namespace app {

// Goes through a run or an undo in the calling thread as every caller does: a trace line before
// each file, and the trace client told that a run goes on, so that a wait for a hung viewer
// ends once hooks.shouldStop says so. The other hooks are the caller's.
void runWithTraceLines(const std::function<void(const conversion::RunHooks&)>& run,
                       conversion::RunHooks hooks);

} // namespace app
