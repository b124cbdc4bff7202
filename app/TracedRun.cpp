/*
 * Adds a trace message before each file to the caller's hooks and holds a TraceRunScope until the
 * run returns or throws.
 */
#include "app/TracedRun.h"

#include "trace/TraceIntf.h"

namespace app {

void runWithTraceLines(const std::function<void(const conversion::RunHooks&)>& run,
                       conversion::RunHooks hooks)
{
    hooks.beforeFile = [](const std::string& path) { TraceClient->SendTraceMessage(path); };
    const TraceRunScope traceRun(hooks.shouldStop);
    run(hooks);
}

} // namespace app
