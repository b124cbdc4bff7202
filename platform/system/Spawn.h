#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// Starts the program named by the first word (looked up in PATH where it has no slash) with the
// words as its arguments, directly, without a shell. It gets the caller's environment and
// folder, only standard input, output and error of its open files, default signal handling and
// a session of its own, so that it outlives the caller. Nothing where it cannot be started.
std::optional<pid_t> spawnProgram(const std::vector<std::string>& words);

// Whether a process that spawnProgram started still runs; one that has ended is reaped.
bool isProcessRunning(pid_t pid);

} // namespace platform
