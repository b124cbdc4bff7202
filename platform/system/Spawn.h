#pragma once

#include "platform/system/SysResult.h"

#include <atomic>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// Starts the program named by the first word (looked up in PATH where it has no slash) with the
// words as its arguments, directly, without a shell. It gets the caller's environment and
// folder, only standard input, output and error of its open files, default signal handling and
// a session of its own, so that it outlives the caller. The errno of the start where it cannot
// be started.
SysResult<pid_t> spawnProgram(const std::vector<std::string>& words);

// Whether a process of that id exists (of any user).
bool processExists(pid_t pid);

// A child that is reaped the moment it ends, by a thread of its own that waits for it, so that
// it never stays a zombie; nothing ends it, and it runs on after this object and the caller.
class ReapedChild {
public:
    explicit ReapedChild(pid_t pid);

    pid_t pid() const { return pid_; }
    bool running() const;

private:
    pid_t pid_;
    std::shared_ptr<std::atomic<bool>> ended_;
};

} // namespace platform
