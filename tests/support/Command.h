#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct CommandResult {
    int status = -1;    // exit status; -1 when it could not start or did not exit normally
    std::string output; // standard output and standard error together
};

// Runs a program with exactly these words, without a shell, and waits for it.
CommandResult runCommand(const std::vector<std::string>& words);

// Full path of a system program, from PATH or the system folders; empty when it is absent.
std::string findTool(const std::string& name);

} // namespace testsupport
