/*
 * Starts a program with posix_spawn, its output going to files in the temporary folder, and
 * collects its exit status. The constructor prepares redirections, arguments and environment,
 * wait() reaps the child and keeps its status, and the destructor kills a child that nobody waited
 * for and deletes the files. pid_ links them: positive while the child is unreaped, -1 afterwards.
 * Call wait() before reading output that has to be complete.
 */
#include "tests/app/ProgramRun.h"

#include "tests/support/Folder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {
namespace {

// Together with the process id it keeps the file names of several runs apart.
int outputCount = 0;

std::vector<std::string>
changedEnvironment(const std::map<std::string, std::optional<std::string>>& changes)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // A changed variable is dropped here whether it gets a new value below or is removed for
        // good.
        if (!changes.contains(text.substr(0, text.find('='))))
            entries.push_back(text);
    }
    for (const auto& [name, value] : changes)
        if (value)
            entries.push_back(name + "=" + *value);
    return entries;
}

} // namespace

ProgramRun::ProgramRun(const std::string& program, const std::vector<std::string>& arguments,
                       const Options& options)
{
    const char* base = std::getenv("TMPDIR");
    const std::string stem = std::string(base && *base ? base : "/tmp") + "/program-" +
                             std::to_string(getpid()) + "-" + std::to_string(++outputCount);
    outFile_ = stem + ".out";
    errFile_ = stem + ".err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    if (options.errorTerminal >= 0)
        posix_spawn_file_actions_adddup2(&actions, options.errorTerminal, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, errFile_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in the order they were added, so the output files are opened before the
    // folder changes.
    if (!options.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str());
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The pointers lead into words, which must not grow from here until the spawn has returned.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = changedEnvironment(options.environment);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const int failed =
        posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        throw std::runtime_error("cannot start " + program);
}

ProgramRun::~ProgramRun()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        wait();
    }
    unlink(outFile_.c_str());
    unlink(errFile_.c_str());
}

int ProgramRun::wait()
{
    // Without a child of its own, waitpid(-1) would reap any child of the test process.
    if (pid_ <= 0)
        return status_;
    int raw = 0;
    while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return status_;
}

std::string ProgramRun::output() const
{
    return readFile(outFile_);
}

std::string ProgramRun::errorOutput() const
{
    return readFile(errFile_);
}

} // namespace testsupport
