#include "platform/system/Rename.h"

#include "platform/system/AsciiCase.h"
#include "platform/system/OpenFolder.h"
#include "platform/system/RenameTestSeams.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

RenameTestSeams& renameTestSeams()
{
    static RenameTestSeams seams;
    return seams;
}

namespace {

constexpr std::string_view temporaryPrefix = "lettrix-";
constexpr std::size_t temporaryTagLength = 8;
constexpr std::size_t fixedPartLength = temporaryPrefix.size() + temporaryTagLength + 1;
// A cut keeps at least the room less the three continuation bytes of one character.
constexpr std::size_t shortestCut = NAME_MAX - 3;

// Asks the file system itself, past the kernel's caches: FUSE keeps a name that a volume which
// ignores case has just given up for a while, and would report a file that is no longer there.
int freshStatus(int folder, const std::string& path, struct statx& status)
{
    const int flags = AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC;
    const unsigned mask = STATX_TYPE | STATX_SIZE | STATX_MTIME;
    return ::statx(folder, path.c_str(), flags, mask, &status) == 0 ? 0 : errno;
}

bool linksRefused(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == EMLINK || error == ENOSYS;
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

// "lettrix-", any case, and the dash after the check value's digits.
bool hasTemporaryPrefix(std::string_view name)
{
    if (name.size() < fixedPartLength || name[fixedPartLength - 1] != '-')
        return false;
    for (std::size_t i = 0; i < temporaryPrefix.size(); ++i) {
        if (asciiLower(name[i]) != temporaryPrefix[i])
            return false;
    }
    return true;
}

} // namespace

FolderRenamer::FolderRenamer(const std::string& folderPath)
    : firstMove_(renameTestSeams().firstMove)
{
    auto opened = openFolder(folderPath);
    if (!opened) {
        openError_ = opened.error();
        return;
    }
    opened_ = std::move(opened.value());
    folder_ = opened_.get();
}

FolderRenamer::FolderRenamer(const SysResult<FileDescriptor>& folder)
    : folder_(folder ? folder->get() : -1), openError_(folder ? 0 : folder.error()),
      firstMove_(renameTestSeams().firstMove)
{
}

FolderRenamer::FolderRenamer() : folder_(AT_FDCWD), firstMove_(renameTestSeams().firstMove) {}

// Open to a race with another process that creates the name in between; only file systems that
// refuse both no-replace renames and links come here.
int FolderRenamer::moveAfterCheck(const std::string& from, const std::string& to)
{
    struct statx status;
    const int error = freshStatus(folder_, to, status);
    if (error == 0)
        return EEXIST;
    if (error != ENOENT)
        return error;
    return ::renameat(folder_, from.c_str(), folder_, to.c_str()) == 0 ? 0 : errno;
}

int FolderRenamer::moveByLink(const std::string& from, const std::string& to)
{
    // Without AT_SYMLINK_FOLLOW a symbolic link is linked itself, as a rename would move it.
    if (::linkat(folder_, from.c_str(), folder_, to.c_str(), 0) != 0) {
        if (!linksRefused(errno))
            return errno;
        firstMove_ = NoReplaceMove::CheckThenRename;
        return moveAfterCheck(from, to);
    }
    if (::unlinkat(folder_, from.c_str(), 0) == 0)
        return 0;
    // Take the new link back; where the folder refuses that too (append-only), the file is left
    // with both names, which loses nothing.
    const int error = errno;
    ::unlinkat(folder_, to.c_str(), 0);
    return error;
}

int FolderRenamer::moveWithFlag(const std::string& from, const std::string& to)
{
    if (::renameat2(folder_, from.c_str(), folder_, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    firstMove_ = NoReplaceMove::HardLink;
    return moveByLink(from, to);
}

// errno, or 0 once the file bears the new name; EEXIST when something else bears it. A way the
// volume refused once is not tried again.
int FolderRenamer::moveWithoutReplacing(const std::string& from, const std::string& to)
{
    switch (firstMove_) {
    case NoReplaceMove::HardLink:
        return moveByLink(from, to);
    case NoReplaceMove::CheckThenRename:
        return moveAfterCheck(from, to);
    case NoReplaceMove::RenameFlag:
        break;
    }
    return moveWithFlag(from, to);
}

// EEXIST where the file at newPath is plainly not the one at oldPath, else 0 (or the errno that
// stopped the look). The new one is asked first: on a volume that ignores case it may be the
// old file under another spelling, whose answer then holds for both.
int FolderRenamer::differentFileAt(const std::string& oldPath, const std::string& newPath)
{
    struct statx newStatus;
    if (freshStatus(folder_, newPath, newStatus) != 0)
        return 0;
    struct statx oldStatus;
    if (const int error = freshStatus(folder_, oldPath, oldStatus))
        return error;
    return plainlyDifferent(oldStatus, newStatus) ? EEXIST : 0;
}

// Where the volume ignores case and the new name differs from the old in ASCII letter case only,
// the new name was the file's own, and it is free now that the file is aside: only a file made
// at that moment could take it, and a look just before the move would not keep that one from
// being replaced either. The look is left out there; anywhere else it is made.
int FolderRenamer::moveIntoFreedName(const std::string& temporary, const std::string& oldPath,
                                     const std::string& newPath)
{
    if (ignoresCase_ && firstMove_ == NoReplaceMove::CheckThenRename &&
        equalsIgnoringAsciiCase(oldPath, newPath))
        return ::renameat(folder_, temporary.c_str(), folder_, newPath.c_str()) == 0 ? 0 : errno;
    return moveWithoutReplacing(temporary, newPath);
}

// The new name may be the old file itself on a volume that ignores case, where some drivers
// even take a plain case-only rename for no change at all. Moving the file aside frees the new
// name in that case only: if it is still taken afterwards, a different file bears it.
int FolderRenamer::renameThroughTemporaryName(const std::string& oldPath,
                                              const std::string& newPath)
{
    const std::size_t slash = oldPath.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string_view folder = std::string_view(oldPath).substr(0, nameStart);
    const std::string_view oldName = std::string_view(oldPath).substr(nameStart);
    if (oldName.empty())
        return EEXIST;

    const std::string temporary = std::string(folder) + temporaryNameOf(oldName);
    int error = moveWithoutReplacing(oldPath, temporary);
    if (error)
        return error;

    if (const auto& hook = renameTestSeams().afterMovedAside)
        hook(temporary);

    error = moveIntoFreedName(temporary, oldPath, newPath);
    // Should the way back be barred too, the file stays under its temporary name.
    if (error)
        moveWithoutReplacing(temporary, oldPath);
    return error;
}

RenameResult FolderRenamer::rename(const std::string& oldPath, const std::string& newPath)
{
    if (openError_)
        return {openError_};
    if (oldPath == newPath)
        return {};
    // Once a new name has proved to be the old file under another spelling, the volume ignores
    // case, and the looks that would find the old file again are left out: on a FUSE volume
    // each costs a round trip. A different file at the new name still keeps it; the file only
    // goes aside and back.
    if (ignoresCase_)
        return {renameThroughTemporaryName(oldPath, newPath)};
    const int direct = moveWithoutReplacing(oldPath, newPath);
    if (direct != EEXIST)
        return {direct};
    if (const int error = differentFileAt(oldPath, newPath))
        return {error};
    const int error = renameThroughTemporaryName(oldPath, newPath);
    ignoresCase_ = error == 0;
    return {error};
}

RenameResult renameWithoutReplacing(const std::string& oldPath, const std::string& newPath)
{
    return FolderRenamer().rename(oldPath, newPath);
}

std::string temporaryNameOf(std::string_view oldName)
{
    const std::size_t room = NAME_MAX - fixedPartLength;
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
    if (name.size() <= fixedPartLength || name.size() >= shortestCut || !hasTemporaryPrefix(name))
        return std::nullopt;
    const std::string_view carried = name.substr(fixedPartLength);
    if (hexValue(name.substr(temporaryPrefix.size(), temporaryTagLength)) != checkValue(carried))
        return std::nullopt;
    return std::string(carried);
}

bool mayCarryCutName(std::string_view name)
{
    return name.size() >= shortestCut && hasTemporaryPrefix(name);
}

} // namespace platform
