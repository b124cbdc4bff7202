#include "conversion/JournalFile.h"

#include "conversion/RunFailures.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/UserFolders.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace conversion {
namespace {

// 0 where the place is free or holds a regular file, else the errno that tells what is there.
int placeError(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISREG(status.st_mode))
        return 0;
    if (S_ISLNK(status.st_mode))
        return ELOOP;
    return S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
}

} // namespace

platform::SysResult<void> writeJournalFile(const std::string& path, JournalText& journal)
{
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0)
        platform::makeUserFolders(path.substr(0, slash));
    if (const int error = placeError(path))
        return platform::SysResult<void>::failure(error);
    return platform::replaceFileAtomically(path, journal.text());
}

platform::SysResult<void> writeJournalFile(const std::string& path, const Journal& journal)
{
    JournalText text(journal);
    return writeJournalFile(path, text);
}

platform::SysResult<std::optional<Journal>> readJournalFile(const std::string& path)
{
    const auto text = platform::readOwnFile(path);
    if (!text)
        return platform::SysResult<std::optional<Journal>>::failure(text.error());
    return decodeJournal(text.value());
}

void removeJournalFile(const std::string& path)
{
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
