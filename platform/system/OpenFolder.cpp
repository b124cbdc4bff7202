#include "platform/system/OpenFolder.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>

namespace platform {

namespace {

// The last stretch gets "/." so that its lookup needs the search right, and a call takes at
// most PATH_MAX bytes with its final zero.
constexpr std::size_t longestStretch = PATH_MAX - 3;

SysResult<FileDescriptor> openAt(int folder, const std::string& path, int flags)
{
    const int fd = openat(folder, path.c_str(), flags | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return SysResult<FileDescriptor>::failure(errno);
    return FileDescriptor(fd);
}

} // namespace

SysResult<FileDescriptor> openFolder(const std::string& path)
{
    FileDescriptor reached;
    std::string_view rest = path;
    while (rest.size() > longestStretch) {
        const std::size_t cut = rest.substr(0, longestStretch + 1).rfind('/');
        if (cut == std::string_view::npos)
            return SysResult<FileDescriptor>::failure(ENAMETOOLONG);
        // A cut at the very start keeps the root as the first stretch.
        const std::string stretch(rest.substr(0, cut == 0 ? 1 : cut));
        auto next = openAt(reached ? reached.get() : AT_FDCWD, stretch, O_PATH);
        if (!next)
            return next;
        reached = std::move(next.value());
        rest.remove_prefix(cut + 1);
    }
    const std::string last = rest.empty() ? std::string(".") : std::string(rest) + "/.";
    return openAt(reached ? reached.get() : AT_FDCWD, last, O_RDONLY);
}

SysResult<FolderId> folderIdentity(const FileDescriptor& folder)
{
    struct stat status {};
    if (::fstat(folder.get(), &status) != 0)
        return SysResult<FolderId>::failure(errno);
    return FolderId{status.st_dev, status.st_ino};
}

} // namespace platform
