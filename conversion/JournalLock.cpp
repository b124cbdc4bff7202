/*
 * Takes an exclusive flock on the journal's path with ".lock" added, and holds it for as long as
 * file_ keeps the descriptor open. When the lock is not taken file_ is left empty, and
 * heldElsewhere_ tells a lock held by another from one that could not be made.
 */
#include "conversion/JournalLock.h"

#include "platform/system/UserFolders.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace conversion {

JournalLock::JournalLock(const std::string& journalFile)
{
    if (journalFile.empty())
        return;
    const std::size_t slash = journalFile.rfind('/');
    if (slash != std::string::npos && slash > 0)
        platform::makeUserFolders(journalFile.substr(0, slash));
    const std::string path = journalFile + ".lock";
    // Not through a link, and not a FIFO's wait.
    file_ = platform::FileDescriptor(
        ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    struct stat status {};
    if (!file_ || ::fstat(file_.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        file_ = {};
        return;
    }
    while (::flock(file_.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        // errno is read before file_ is reset, because closing the descriptor may change it.
        heldElsewhere_ = errno == EWOULDBLOCK;
        file_ = {};
        return;
    }
}

} // namespace conversion
