#include "platform/system/Spawn.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>

extern char** environ;

namespace platform {

SysResult<pid_t> spawnProgram(const std::vector<std::string>& words)
{
    if (words.empty() || words.front().empty())
        return SysResult<pid_t>::failure(ENOENT);
    std::vector<char*> argv;
    for (const auto& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t allSignals;
    sigfillset(&allSignals);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &allSignals);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

    pid_t pid = 0;
    // glibc reports a program that cannot be executed as the call's own error.
    const int error = posix_spawnp(&pid, argv.front(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return SysResult<pid_t>::failure(error);
    return pid;
}

bool processExists(pid_t pid)
{
    return kill(pid, 0) == 0 || errno == EPERM;
}

ReapedChild::ReapedChild(pid_t pid) : pid_(pid), ended_(std::make_shared<std::atomic<bool>>(false))
{
    // The thread holds its own share of the flag: it may outlive this object.
    try {
        std::thread([pid, ended = ended_] {
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
            ended->store(true);
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the child is reaped when asked about instead.
        ended_.reset();
    }
}

bool ReapedChild::running() const
{
    if (!ended_)
        return waitpid(pid_, nullptr, WNOHANG) == 0;
    return !ended_->load();
}

} // namespace platform
