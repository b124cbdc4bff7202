#pragma once

#include "conversion/RunHooks.h"

#include <cstddef>
#include <functional>

namespace app {

// What the window's thread shows of a run that goes on the worker.
struct RunProgress {
    // Once, before the first file, with how many files it goes through.
    std::function<void(std::size_t files)> starting = [](std::size_t) {};
    // With how many files are done: at each whole percent more, though at most once in 20 ms
    // (the last file always), and once the run has ended.
    std::function<void(std::size_t done)> progressed = [](std::size_t) {};
};

// Runs a run or an undo on a worker thread of its own: each file's trace line and rename there,
// one after the other in the run's order. The calling thread meanwhile handles its events and
// is told of the progress, now and then, never once a file. shouldStop is asked on the worker,
// before each file and a few times a second while a line waits for the viewer; true ends the run
// after the file in hand. Returns once the run has ended; an error that ended it is raised here.
void runOnWorker(const std::function<void(const conversion::RunHooks&)>& run,
                 const std::function<bool()>& shouldStop, const RunProgress& progress);

} // namespace app
