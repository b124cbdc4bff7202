/*
 * Enters, names and identifies folders through system calls, turning a failure into false or an
 * empty optional. Only setCurrentFolder changes the state of the process, and a relative path
 * given to any of the others is resolved against it.
 */
#include "platform/system/CurrentFolder.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool setCurrentFolder(const std::string& path)
{
    return chdir(path.c_str()) == 0;
}

std::optional<std::string> currentFolder()
{
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer))
        return std::nullopt;
    return std::string(buffer);
}

std::optional<std::string> enterableFolder(const std::string& path)
{
    struct stat info {};
    // AT_EACCESS checks the effective user and group, as chdir does; without it the real ones
    // would count.
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) != 0)
        return std::nullopt;
    const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                               &std::free);
    if (!resolved)
        return std::nullopt;
    return std::string(resolved.get());
}

std::optional<FolderId> folderId(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    // An inode number is unique only within its device, so both are needed.
    return FolderId{info.st_dev, info.st_ino};
}

} // namespace platform
