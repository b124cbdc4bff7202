#pragma once

#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// The program under test started as a user starts it from a terminal or a script: its standard
// output and error go to files of the test's own; the environment is the test's, changed by
// `environment` (a value of nothing removes the variable).
class ProgramRun {
public:
    struct Options {
        std::string workingFolder = {};
        std::map<std::string, std::optional<std::string>> environment = {};
        int errorTerminal = -1; // a descriptor to take as standard error instead of a file
    };

    ProgramRun(const std::string& program, const std::vector<std::string>& arguments,
               const Options& options);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    pid_t pid() const { return pid_; }
    // Waits for the end; the exit status, or -1 where it did not exit normally.
    int wait();
    std::string output() const;
    std::string errorOutput() const;

private:
    std::string outFile_;
    std::string errFile_;
    pid_t pid_ = -1;
    int status_ = -1;
};

} // namespace testsupport
