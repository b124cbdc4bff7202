/*
 * Keeps a journal on disk: writes its text whole, adds the run's outcomes at the end, reads it
 * back and removes it. The outcomes must be appended with the same JournalText that was written,
 * since the file's length is checked against it and the trailer is encoded from it. Writing and
 * removing look at the path first through placeError, while appending looks at the file it has
 * opened. Failures travel as errno values until journalFailureReason puts them into words.
 */
#include "conversion/JournalFile.h"

#include "conversion/RunFailures.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/FileDescriptor.h"
#include "platform/system/UserFolders.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace conversion {
namespace {

// 0 where the place is free or holds a regular file, else the errno that tells what is there.
int placeError(const std::string& path)
{
    struct stat status {};
    // lstat looks at a link itself; stat would follow it and report its target as the regular
    // file.
    if (::lstat(path.c_str(), &status) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISREG(status.st_mode))
        return 0;
    if (S_ISLNK(status.st_mode))
        return ELOOP;
    return S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
}

} // namespace

platform::SysResult<void> writeJournalFile(const std::string& path, const JournalText& journal)
{
    const std::size_t slash = path.rfind('/');
    // For "/a/b/journal" the folders "/a/b" are made. A slash at 0 means the root, and no slash
    // means no folder part, so neither has anything to make.
    if (slash != std::string::npos && slash > 0)
        platform::makeUserFolders(path.substr(0, slash));
    if (const int error = placeError(path))
        return platform::SysResult<void>::failure(error);
    return platform::replaceFileAtomically(path, journal.text());
}

platform::SysResult<void> writeJournalFile(const std::string& path, const Journal& journal)
{
    // Holds the outcomes already known as well, so a journal written this way needs no
    // appendOutcomes after it.
    const std::string text = encodeJournal(journal);
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0)
        platform::makeUserFolders(path.substr(0, slash));
    if (const int error = placeError(path))
        return platform::SysResult<void>::failure(error);
    return platform::replaceFileAtomically(path, text);
}

platform::SysResult<void> appendOutcomes(const std::string& path, const JournalText& journal,
                                         const std::vector<Journal::Outcome>& outcomes)
{
    using Result = platform::SysResult<void>;
    // Without O_CREAT a journal that has been removed gives ENOENT, not a new file holding a
    // trailer alone. O_NONBLOCK keeps the open from waiting on a FIFO that has no reader.
    const platform::FileDescriptor file(
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!file || ::fstat(file.get(), &status) != 0)
        return Result::failure(errno);
    // A journal that already has its trailer is longer than its text, so a second append ends here
    // with ESTALE.
    if (!S_ISREG(status.st_mode) ||
        static_cast<std::size_t>(status.st_size) != journal.text().size())
        return Result::failure(ESTALE);
    const std::string trailer = encodeOutcomes(journal.text(), outcomes);
    std::string_view rest = trailer;
    // One write may take only a part: if 30 of 50 bytes go out, the next turn sends the other 20.
    // A write of 0 bytes counts as EIO, as the loop might otherwise never end.
    while (!rest.empty()) {
        const ssize_t written = ::write(file.get(), rest.data(), rest.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return Result::failure(written < 0 ? errno : EIO);
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    // Not flushed: a trailer lost to a power cut, or cut short, leaves the entries planned, as
    // a killed run leaves them, and undo tells each file by its identity.
    return {};
}

platform::SysResult<std::optional<Journal>> readJournalFile(const std::string& path,
                                                            JournalDetail detail)
{
    const auto text = platform::readOwnFile(path);
    if (!text)
        return platform::SysResult<std::optional<Journal>>::failure(text.error());
    // A damaged journal is a success that holds no value, so a caller has to test both the result
    // and the optional.
    return decodeJournal(text.value(), detail);
}

void removeJournalFile(const std::string& path)
{
    // placeError gives 0 for a missing file too; unlink then fails without effect, so removing
    // twice does no harm.
    if (placeError(path) == 0)
        ::unlink(path.c_str());
}

QString journalFailureReason(int error)
{
    switch (error) {
    case ELOOP:
        return QStringLiteral("it is a symbolic link, not a file of the program's own");
    case EISDIR:
        return QStringLiteral("it is a folder, not a file of the program's own");
    case EINVAL:
        return QStringLiteral("it is not a regular file");
    default:
        return renameFailureReason(error, {});
    }
}

} // namespace conversion
