#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace stress {

// The test helper program, started with fork and exec; its standard output comes back
// through a pipe, line by line. Killed with SIGKILL at destruction if still running.
class HelperProcess {
public:
    explicit HelperProcess(const std::vector<std::string>& arguments);
    // A copy of the helper at program, as that user, with that user's number as its only group
    // (root may do this). The user must be able to reach the copy.
    HelperProcess(const std::string& program, const std::vector<std::string>& arguments,
                  uid_t user);
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // Waits for a line of output; false at the time limit or when the output ends first.
    bool waitForLine(const std::string& line, std::chrono::milliseconds timeout);
    // Everything read so far.
    const std::string& output() const { return output_; }

    void signal(int number);
    // Waits for the end; the wait status as waitpid gives it.
    int wait();

private:
    void start(const std::string& program, const std::vector<std::string>& arguments,
               const uid_t* user);
    bool readSome(int timeoutMs);

    pid_t pid_ = -1;
    int output_fd_ = -1;
    std::string output_;
    std::size_t scanned_ = 0;
};

// The helper program built beside the tests.
std::string helperPath();

} // namespace stress
