#include "platform/system/OpenFolder.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

SysResult<FileDescriptor> openFolder(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return SysResult<FileDescriptor>::failure(errno);
    return FileDescriptor(fd);
}

SysResult<FolderIdentity> folderIdentity(const FileDescriptor& folder)
{
    struct stat status {};
    if (::fstat(folder.get(), &status) != 0)
        return SysResult<FolderIdentity>::failure(errno);
    return FolderIdentity{status.st_dev, status.st_ino};
}

SysResult<std::vector<std::string>> entryNames(const FileDescriptor& folder)
{
    using Result = SysResult<std::vector<std::string>>;
    const int fd = ::openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Result::failure(errno);
    const std::unique_ptr<DIR, int (*)(DIR*)> stream(::fdopendir(fd), ::closedir);
    if (!stream) {
        const int error = errno;
        ::close(fd);
        return Result::failure(error);
    }
    std::vector<std::string> names;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(stream.get());
        if (!entry)
            break;
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    if (errno != 0)
        return Result::failure(errno);
    return names;
}

} // namespace platform
