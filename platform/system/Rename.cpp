#include "Rename.h"

#include "platform/system/AsciiCase.h"
#include "platform/system/RenameTestSeams.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

RenameTestSeams& renameTestSeams()
{
    static RenameTestSeams seams;
    return seams;
}

namespace {

constexpr std::string_view temporaryPrefix = "lettrix-";
constexpr std::size_t temporaryTagLength = 8;

// Asks the file system itself, past the kernel's caches: FUSE keeps a name that a volume which
// ignores case has just given up for a while, and would report a file that is no longer there.
int freshStatus(const std::string& path, struct statx& status)
{
    const int flags = AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC;
    const unsigned mask = STATX_TYPE | STATX_SIZE | STATX_MTIME;
    return ::statx(AT_FDCWD, path.c_str(), flags, mask, &status) == 0 ? 0 : errno;
}

// Open to a race with another process that creates the name in between; only file systems that
// refuse both no-replace renames and links come here.
int moveAfterCheck(const std::string& from, const std::string& to)
{
    struct statx status;
    const int error = freshStatus(to, status);
    if (error == 0)
        return EEXIST;
    if (error != ENOENT)
        return error;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool linksRefused(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == EMLINK || error == ENOSYS;
}

int moveByLink(const std::string& from, const std::string& to)
{
    // Without AT_SYMLINK_FOLLOW a symbolic link is linked itself, as a rename would move it.
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) != 0)
        return linksRefused(errno) ? moveAfterCheck(from, to) : errno;
    if (::unlink(from.c_str()) == 0)
        return 0;
    // Take the new link back; where the folder refuses that too (append-only), the file is left
    // with both names, which loses nothing.
    const int error = errno;
    ::unlink(to.c_str());
    return error;
}

int moveWithFlag(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    return errno == EINVAL || errno == ENOSYS ? moveByLink(from, to) : errno;
}

// errno, or 0 once the file bears the new name; EEXIST when something else bears it.
int moveWithoutReplacing(const std::string& from, const std::string& to)
{
    switch (renameTestSeams().firstMove) {
    case NoReplaceMove::HardLink:
        return moveByLink(from, to);
    case NoReplaceMove::CheckThenRename:
        return moveAfterCheck(from, to);
    case NoReplaceMove::RenameFlag:
        break;
    }
    return moveWithFlag(from, to);
}

// One spelling of a file on a volume that ignores case gives the same answers as another;
// anything else is another file, and the two-step path need not touch it.
bool plainlyDifferent(const struct statx& one, const struct statx& other)
{
    return (one.stx_mode & S_IFMT) != (other.stx_mode & S_IFMT) || one.stx_size != other.stx_size ||
           one.stx_mtime.tv_sec != other.stx_mtime.tv_sec ||
           one.stx_mtime.tv_nsec != other.stx_mtime.tv_nsec;
}

// FNV-1a over the name with ASCII letters in lower case: a case change that touched a name left
// behind keeps it known.
std::uint32_t checkValue(std::string_view name)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(asciiLower(c));
        hash *= 16777619u;
    }
    return hash;
}

std::optional<std::uint32_t> hexValue(std::string_view digits)
{
    std::uint32_t value = 0;
    for (const char c : digits) {
        const char lower = asciiLower(c);
        if (lower >= '0' && lower <= '9')
            value = value << 4 | static_cast<std::uint32_t>(lower - '0');
        else if (lower >= 'a' && lower <= 'f')
            value = value << 4 | static_cast<std::uint32_t>(lower - 'a' + 10);
        else
            return std::nullopt;
    }
    return value;
}

// The new name may be the old file itself on a volume that ignores case, where some drivers
// even take a plain case-only rename for no change at all. Moving the file aside frees the new
// name in that case only: if it is still taken afterwards, a different file bears it.
int renameThroughTemporaryName(const std::string& oldPath, const std::string& newPath)
{
    const std::size_t slash = oldPath.rfind('/');
    const std::string_view folder = std::string_view(oldPath).substr(0, slash + 1);
    const std::string_view oldName = std::string_view(oldPath).substr(slash + 1);
    if (oldName.empty())
        return EEXIST;

    struct statx oldStatus;
    struct statx newStatus;
    if (const int error = freshStatus(oldPath, oldStatus))
        return error;
    if (freshStatus(newPath, newStatus) == 0 && plainlyDifferent(oldStatus, newStatus))
        return EEXIST;

    const std::string temporary = std::string(folder) + temporaryNameOf(oldName);
    int error = moveWithoutReplacing(oldPath, temporary);
    if (error)
        return error;

    if (const auto& hook = renameTestSeams().afterMovedAside)
        hook(temporary);

    error = moveWithoutReplacing(temporary, newPath);
    // Should the way back be barred too, the file stays under its temporary name.
    if (error)
        moveWithoutReplacing(temporary, oldPath);
    return error;
}

} // namespace

RenameResult renameWithoutReplacing(const std::string& oldPath, const std::string& newPath)
{
    if (oldPath == newPath)
        return {};
    int error = moveWithoutReplacing(oldPath, newPath);
    if (error == EEXIST)
        error = renameThroughTemporaryName(oldPath, newPath);
    return {error};
}

std::string temporaryNameOf(std::string_view oldName)
{
    const std::size_t room = NAME_MAX - (temporaryPrefix.size() + temporaryTagLength + 1);
    std::size_t kept = std::min(oldName.size(), room);
    // Cut between characters, so that volumes that store UTF-16 still take the name; bytes that
    // are no UTF-8 cost no more than a character would, so a cut name always looks cut.
    for (int back = 0; back < 3 && kept < oldName.size() && (oldName[kept] & 0xC0) == 0x80; ++back)
        --kept;
    char tag[temporaryTagLength + 1];
    std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(checkValue(oldName)));
    return std::string(temporaryPrefix) + tag + "-" + std::string(oldName.substr(0, kept));
}

std::optional<std::string> oldNameInTemporaryName(std::string_view name)
{
    const std::size_t fixed = temporaryPrefix.size() + temporaryTagLength + 1;
    // A cut keeps at least the room less the three continuation bytes of one character.
    const std::size_t shortestCut = NAME_MAX - 3;
    if (name.size() <= fixed || name.size() >= shortestCut || name[fixed - 1] != '-')
        return std::nullopt;
    for (std::size_t i = 0; i < temporaryPrefix.size(); ++i) {
        if (asciiLower(name[i]) != temporaryPrefix[i])
            return std::nullopt;
    }
    const std::string_view carried = name.substr(fixed);
    if (hexValue(name.substr(temporaryPrefix.size(), temporaryTagLength)) != checkValue(carried))
        return std::nullopt;
    return std::string(carried);
}

} // namespace platform
