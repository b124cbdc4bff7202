#include "platform/system/OpenFolder.h"

#include <cerrno>
#include <fcntl.h>

namespace platform {

SysResult<FileDescriptor> openFolder(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return SysResult<FileDescriptor>::failure(errno);
    return FileDescriptor(fd);
}

} // namespace platform
