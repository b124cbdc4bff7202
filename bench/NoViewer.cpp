/*
 * Redirects viewer lookups through environment variables, so it must run before anything reads
 * them.
 */
#include "bench/NoViewer.h"

#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace bench {

std::string isolateFromViewers()
{
    // mkdtemp overwrites the X's in place, hence a writable array.
    char pattern[] = "/tmp/lettrix-bench-run-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("cannot make a runtime folder");
    std::string runtime = pattern;
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // The fresh folder has no absent subfolder, so neither file exists.
    setenv("TRACE_VIEWER_USER_CONFIG", (runtime + "/absent/client.ini").c_str(), 1);
    setenv("TRACE_VIEWER_SYSTEM_CONFIG", (runtime + "/absent/viewer.ini").c_str(), 1);
    return runtime;
}

} // namespace bench
