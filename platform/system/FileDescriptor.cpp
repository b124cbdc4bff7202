/*
 * Keeps one owner per descriptor: a move leaves -1 in the source, which the destructor and close()
 * pass over.
 */
#include "platform/system/FileDescriptor.h"

#include <cerrno>
#include <unistd.h>
#include <utility>

namespace platform {

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_)
{
    other.fd_ = -1;
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

SysResult<void> FileDescriptor::close()
{
    // Emptied first, so that the destructor does not close the number again after a failure, when
    // another file may already have it.
    const int fd = std::exchange(fd_, -1);
    if (fd >= 0 && ::close(fd) != 0)
        return SysResult<void>::failure(errno);
    return {};
}

FileDescriptor::~FileDescriptor()
{
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace platform
