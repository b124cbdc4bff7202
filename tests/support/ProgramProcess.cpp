/*
 * Starts a program with posix_spawn and lets a test watch, signal and end it. The constructor
 * points the program's output at files in memory, which output() and errorOutput() read again from
 * the start at each call, even while it runs. pid_ names both the process and its group, and stays
 * -1 where the start failed. reaped_ says that waitpid has taken the status: the number is then no
 * longer used for the process alone, only for its group.
 */
#include "tests/support/ProgramProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

// pread leaves the file offset alone. The program writes through a duplicate of the descriptor,
// which shares that offset, so a plain read would shift where its next output lands.
std::string readAll(int file)
{
    std::string text;
    char buffer[4096];
    ssize_t got;
    for (off_t at = 0; (got = pread(file, buffer, sizeof buffer, at)) > 0; at += got)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

} // namespace

ProgramProcess::ProgramProcess(const std::vector<std::string>& words, const std::string& folder,
                               const std::vector<std::string>& environment,
                               const ErrorStream& error)
{
    output_ = memfd_create("program-output", MFD_CLOEXEC);
    if (error.apart)
        error_ = memfd_create("program-error", MFD_CLOEXEC);
    if (output_ < 0 || (error.apart && error_ < 0) || words.empty())
        return;
    std::vector<std::string> variables = environment;
    for (char** entry = environ; *entry; ++entry)
        variables.emplace_back(*entry);
    // Pointers are taken only once variables is complete, as a growing vector would move the
    // strings.
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output_, STDOUT_FILENO);
    // error.to wins over error.apart; error_ then stays an empty file.
    posix_spawn_file_actions_adddup2(
        &actions, error.to >= 0 ? error.to : (error.apart ? error_ : output_), STDERR_FILENO);
    // The folder changes before the program is executed, so a relative words[0] is looked up from
    // there; PATH is not searched.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    // The first of the added variables wins over this process's own of the same name.
    if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) == 0)
        pid_ = pid;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

ProgramProcess::~ProgramProcess()
{
    if (pid_ > 0) {
        // Sent even after the program was reaped, as others in its group may live on.
        kill(-pid_, SIGKILL);
        if (!reaped_)
            waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0)
        close(output_);
    if (error_ >= 0)
        close(error_);
}

bool ProgramProcess::catches(int signal) const
{
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    // Bit signal - 1 of the hexadecimal mask stands for the signal: SIGTERM is 15, so a mask of
    // 4000 shifted right by 14 gives 1.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::strtoull(line.c_str() + 7, nullptr, 16) >> (signal - 1) & 1) != 0;
    return false;
}

void ProgramProcess::signal(int number) const
{
    if (pid_ > 0 && !reaped_)
        kill(pid_, number);
}

int ProgramProcess::waitForExit(std::chrono::milliseconds limit)
{
    if (pid_ <= 0 || reaped_)
        return exitStatus_;
    int status = 0;
    const bool ended = waitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, limit);
    if (!ended) {
        kill(-pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    reaped_ = true;
    exitStatus_ = ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return exitStatus_;
}

std::string ProgramProcess::output() const
{
    return readAll(output_);
}

std::string ProgramProcess::errorOutput() const
{
    return error_ >= 0 ? readAll(error_) : std::string();
}

} // namespace testsupport
