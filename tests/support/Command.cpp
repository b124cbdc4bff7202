/*
 * Starts a program, collects all it prints and waits for its end; a second function looks up the
 * full path of a tool by its bare name. The two belong together because posix_spawn does not
 * search PATH: the first word has to be a path already.
 */
#include "tests/support/Command.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

CommandResult runCommand(const std::vector<std::string>& words)
{
    CommandResult result;
    if (words.empty())
        return result;
    int pipeEnds[2];
    // Close-on-exec keeps the pipe's own two descriptors out of the started program; the dup2
    // copies on its output and error do not inherit the flag.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawnError =
        posix_spawn(&pid, words[0].c_str(), &actions, nullptr, argv.data(), environ);
    // The parent's write end has to be closed before the reading starts, or read would never meet
    // the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawnError != 0) {
        ::close(pipeEnds[0]);
        result.output = words[0] + ": cannot start (errno " + std::to_string(spawnError) + ")";
        return result;
    }
    char buffer[4096];
    ssize_t got;
    // Reading comes before waitpid, as a program that has filled the pipe blocks until someone
    // reads.
    while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0)
            result.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

std::string findTool(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(std::string(path ? path : "") + ":/usr/sbin:/sbin:/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // With PATH unset the text starts with a colon, which gives an empty first entry.
        if (folder.empty())
            continue;
        std::string candidate = folder + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

} // namespace testsupport
