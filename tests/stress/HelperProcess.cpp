/*
 * Runs a helper program with its standard output on a pipe, so that a test can wait for lines,
 * send signals and collect the exit status. Output is read in readSome, which appends to output_;
 * waitForLine searches it from scanned_ on, and wait reads the rest after the child has ended. A
 * positive pid_ marks a child not yet reaped, and signal, wait and the destructor act on the
 * process only then.
 */
#include "tests/stress/HelperProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace stress {

std::string helperPath()
{
    return STRESS_HELPER_PATH;
}

HelperProcess::HelperProcess(const std::vector<std::string>& arguments)
{
    start(helperPath(), arguments, nullptr);
}

HelperProcess::HelperProcess(const std::string& program, const std::vector<std::string>& arguments,
                             uid_t user)
{
    start(program, arguments, &user);
}

void HelperProcess::start(const std::string& program, const std::vector<std::string>& arguments,
                          const uid_t* user)
{
    int pipeEnds[2];
    // Close-on-exec shuts both ends in the child at exec; the copy that dup2 makes does not
    // inherit the flag and stays open as standard output.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    // Built before the fork because allocating memory in the child is not async-signal-safe. argv
    // points into these strings, so words must not change after it is filled.
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ < 0)
        throw std::runtime_error("fork: " + std::string(std::strerror(errno)));
    if (pid_ == 0) {
        // Only async-signal-safe calls between fork and exec.
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        // The user id goes last, since without root's rights the groups could no longer be
        // changed.
        if (user && (::setgroups(0, nullptr) != 0 || ::setresgid(*user, *user, *user) != 0 ||
                     ::setresuid(*user, *user, *user) != 0))
            ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    // Only the read end stays open here; with a write end left open in the parent, read would
    // never report the end of the output.
    output_fd_ = pipeEnds[0];
}

HelperProcess::~HelperProcess()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        wait();
    }
    if (output_fd_ >= 0)
        ::close(output_fd_);
}

bool HelperProcess::readSome(int timeoutMs)
{
    pollfd ready{output_fd_, POLLIN, 0};
    const int polled = ::poll(&ready, 1, timeoutMs);
    // An interrupted poll counts as progress, so the caller tries again; a timeout or another
    // error does not.
    if (polled <= 0)
        return polled < 0 && errno == EINTR;
    char buffer[4096];
    const ssize_t got = ::read(output_fd_, buffer, sizeof buffer);
    if (got <= 0)
        return false;
    output_.append(buffer, static_cast<std::size_t>(got));
    return true;
}

bool HelperProcess::waitForLine(const std::string& line, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Lines passed over are used up: with "a\nb\n", finding "b" moves scanned_ to 4, and a
        // later wait for "a" will not see the first line. An unfinished line stays until its
        // newline arrives.
        for (std::size_t end; (end = output_.find('\n', scanned_)) != std::string::npos;) {
            const bool found = output_.compare(scanned_, end - scanned_, line) == 0;
            scanned_ = end + 1;
            if (found)
                return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !readSome(static_cast<int>(left.count())))
            return false;
    }
}

void HelperProcess::signal(int number)
{
    if (pid_ > 0)
        ::kill(pid_, number);
}

int HelperProcess::wait()
{
    int status = 0;
    // A second call gives 0, not the status of the first.
    if (pid_ <= 0)
        return status;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Once reaped, the number may be given to another process, so it must not be signalled again.
    pid_ = -1;
    // The rest of the output, up to its end.
    while (readSome(1000)) {
    }
    return status;
}

} // namespace stress
