/*
 * Finds out whether a folder tells upper from lower case, either from its inode flags or by trying
 * a listed name with its case swapped.
 */
#include "platform/system/FolderCase.h"

#include "platform/system/AsciiCase.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace platform {

std::optional<bool> keepsCaseByFlags(int folder)
{
    struct statfs volume {};
    if (::fstatfs(folder, &volume) != 0)
        return std::nullopt;
    const long type = static_cast<long>(volume.f_type);
    if (type != EXT4_SUPER_MAGIC && type != TMPFS_MAGIC)
        return std::nullopt;
    int flags = 0;
    // A folder whose file system has no such flags cannot carry casefold, so it keeps case; other
    // errors leave the question open.
    if (::ioctl(folder, FS_IOC_GETFLAGS, &flags) != 0)
        return errno == ENOTTY || errno == EOPNOTSUPP ? std::optional<bool>(true) : std::nullopt;
    return (flags & FS_CASEFOLD_FL) == 0;
}

bool ignoresCaseByNames(int folder, const std::unordered_set<std::string_view>& listed)
{
    for (const std::string_view name : listed) {
        const std::string swapped = asciiCaseSwapped(name);
        if (swapped == name || listed.contains(swapped))
            continue;
        // The first usable name decides: with only "Readme" listed, "rEADME" resolving means that
        // case is ignored. Had both been listed, a hit would prove nothing.
        struct stat status {};
        return ::fstatat(folder, swapped.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    }
    return true;
}

} // namespace platform
