/*
 * Adds, removes and renames files at random in one folder and logs each change that succeeded,
 * with the file's id and its hex-coded names. meddle sets up the SIGTERM handler, announces itself
 * on standard output and calls Meddler::changeOnce at a set pace until the signal or the change
 * limit comes. Names are picked from a listing that may be out of date, so an attempt on a
 * vanished file simply counts as no change.
 */
#include "tests/stress/Meddler.h"

#include "conversion/CaseMapping.h"
#include "tests/stress/StressFiles.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace stress {

namespace {

// The type that a signal handler may set while the main loop reads it.
volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

// Without the no-replace flag (FUSE), a fresh name that nobody else creates is safe to rename to.
int moveWithoutReplacing(const std::string& from, const std::string& to)
{
    // Gives 0 or an errno value. Only EINVAL, the answer of a file system that does not support
    // the flag, leads to the fallback; other errors, such as EEXIST, are final.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return errno;
    if (::access(to.c_str(), F_OK) == 0)
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool createFile(const std::string& path, const std::string& content)
{
    // O_EXCL makes the call fail on a name already taken, so an existing file is never
    // overwritten. Where the folder ignores case, that includes another spelling of the same name.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written =
        ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    return ::close(fd) == 0 && written;
}

// Files and folders alike (renaming a folder fails, harmlessly): a quick look that needs no
// status call per entry, so that the changes come thick and fast on fast volumes.
std::vector<std::string> namesOfEntries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] != '.')
                names.emplace_back(entry->d_name);
        }
        ::closedir(dir);
    }
    return names;
}

class Meddler {
public:
    explicit Meddler(const MeddlerSettings& settings)
        : settings_(settings), random_(settings.seed),
          log_(::open(settings.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644))
    {
        if (log_ < 0)
            throw std::runtime_error("cannot create " + settings.log);
    }
    ~Meddler() { ::close(log_); }

    // True when it changed something.
    bool changeOnce()
    {
        // The listing serves 64 calls, whether they changed something or not, and is read again on
        // the next one, or at once while it is empty.
        if (names_.empty() || ++sinceListing_ > 64) {
            names_ = namesOfEntries(settings_.folder);
            sinceListing_ = 0;
        }
        const std::size_t what = pick(100);
        // Of 100 equally likely numbers, 0 to 34 add, 35 to 64 remove and 65 to 99 rename. Adding
        // comes first because it alone needs no existing name.
        if (what < 35)
            return add();
        if (names_.empty())
            return false;
        const std::string name = names_[pick(names_.size())];
        return what < 65 ? remove(name) : rename(name);
    }

private:
    std::size_t pick(std::size_t below)
    {
        // below must be at least 1, as 0 would wrap round to the largest number; this is why
        // callers check names_ for being empty first.
        return std::uniform_int_distribution<std::size_t>(0, below - 1)(random_);
    }
    std::string path(const std::string& name) const { return settings_.folder + "/" + name; }

    // A spelling of an existing name that the run might be about to give, or the other case.
    std::string variantOf(const std::string& name)
    {
        switch (pick(3)) {
        case 0:
            return conversion::lowerCaseName(name);
        case 1:
            return conversion::upperCaseName(name);
        default: {
            std::string flipped = name;
            for (char& c : flipped) {
                // Setting bit 0x20 folds ASCII capitals to small letters for the test, and
                // toggling it swaps the case: 'A' (0x41) becomes 'a' (0x61). Bytes of multi-byte
                // UTF-8 characters fall outside the range and stay as they are.
                if (((c | 0x20) >= 'a' && (c | 0x20) <= 'z') && pick(2))
                    c ^= 0x20;
            }
            return flipped;
        }
        }
    }

    std::string newName(const std::string& prefix, const std::string& near)
    {
        // The variant can equal a name that exists; creating or moving to it then fails and
        // nothing is logged.
        if (settings_.caseVariants && !names_.empty() && pick(2))
            return variantOf(names_[pick(names_.size())]);
        // The cut keeps names from growing with each further rename, as the old name becomes the
        // tail of the new one.
        const std::string tail = near.empty() ? ".Txt" : " " + near.substr(0, 40);
        return prefix + std::to_string(++counter_) + tail;
    }

    bool add()
    {
        // The number is used up even if the file cannot be created, so ids may have gaps but do
        // not repeat.
        const std::uint32_t id = firstAddedId + ++added_;
        const std::string name = newName("Added-", "");
        if (!createFile(path(name), contentFor(id)))
            return false;
        record("A " + std::to_string(id) + " " + hexName(name));
        return true;
    }

    bool remove(const std::string& name)
    {
        // The id has to be read before the move, while the file is still under this name. The file
        // goes to the trash folder under a numbered name instead of being deleted.
        const std::optional<std::uint32_t> id = idOfFile(path(name));
        const std::string trashed = settings_.trash + "/gone-" + std::to_string(++counter_);
        if (!id || moveWithoutReplacing(path(name), trashed) != 0)
            return false;
        record("D " + std::to_string(*id) + " " + hexName(name));
        return true;
    }

    bool rename(const std::string& name)
    {
        const std::optional<std::uint32_t> id = idOfFile(path(name));
        const std::string to = newName("Moved-", name);
        if (!id || moveWithoutReplacing(path(name), path(to)) != 0)
            return false;
        record("R " + std::to_string(*id) + " " + hexName(name) + " " + hexName(to));
        return true;
    }

    // Called only after a change has succeeded. Each line goes out in a single write without
    // buffering, so it is in the log before the next change begins.
    void record(const std::string& line)
    {
        const std::string text = line + "\n";
        if (::write(log_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            throw std::runtime_error("cannot write " + settings_.log);
    }

    // A reference, so the settings must outlive this object.
    const MeddlerSettings& settings_;
    std::mt19937 random_;
    int log_;
    std::vector<std::string> names_;
    unsigned sinceListing_ = 0;
    unsigned counter_ = 0;
    std::uint32_t added_ = 0;
};

} // namespace

int meddle(const MeddlerSettings& settings)
{
    struct sigaction action {};
    action.sa_handler = requestStop;
    // Lets a system call interrupted by SIGTERM carry on where it can be restarted, so that a
    // change under way is finished and logged.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    Meddler meddler(settings);
    // Printed once the handler is in place and the log is open, so whoever waits for this line may
    // send SIGTERM straight away. The flush is needed because output to a pipe is held back in a
    // buffer.
    std::puts("meddling");
    std::fflush(stdout);
    for (unsigned changes = 0; !stopRequested && changes < settings.maxChanges;) {
        if (meddler.changeOnce())
            ++changes;
        // Failed attempts wait too, which keeps the loop from spinning on an empty folder.
        std::this_thread::sleep_for(std::chrono::microseconds(settings.paceMicroseconds));
    }
    // After the last change it stays until SIGTERM. The signal is blocked while the flag is
    // tested, and sigsuspend unblocks it and sleeps in one step; otherwise a signal between the
    // test and the sleep would go unnoticed and the wait would not end.
    sigset_t term;
    sigset_t before;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    ::sigprocmask(SIG_BLOCK, &term, &before);
    while (!stopRequested)
        ::sigsuspend(&before);
    return 0;
}

} // namespace stress
