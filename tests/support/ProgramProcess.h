#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace testsupport {

// Where a program's standard error goes other than with its standard output.
struct ErrorStream {
    bool apart = false; // a file in memory of its own, read by errorOutput()
    int to = -1;        // this descriptor (a terminal, say), where not -1
};

// A program started in a process group of its own, in a working folder, with some variables
// added to this process's environment; standard output and error go together to a file in
// memory (or error as ErrorStream says), so that the program never waits for the test to read
// them. The whole group is killed at destruction, so that nothing the program started outlives
// the test.
class ProgramProcess {
public:
    ProgramProcess(const std::vector<std::string>& words, const std::string& folder,
                   const std::vector<std::string>& environment = {}, const ErrorStream& error = {});
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // Whether the program has a handler of its own for the signal now.
    bool catches(int signal) const;
    void signal(int number) const;
    // Its exit status once it has ended, -1 where it was ended by a signal or still runs at the
    // limit (it is then killed).
    int waitForExit(std::chrono::milliseconds limit);
    // Standard output and error up to now.
    std::string output() const;
    // Standard error up to now, where it goes apart.
    std::string errorOutput() const;
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    int error_ = -1;
    bool reaped_ = false;
    int exitStatus_ = -1;
};

// Waits until the condition holds, looking every few milliseconds; false at the limit.
template <typename Condition> bool waitUntil(Condition condition, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace testsupport
