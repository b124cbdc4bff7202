/*
 * Settles in the constructor how to write without blocking, and writeSome then keeps to it: send
 * for a socket, otherwise write, on the descriptor opened again or on the shared one.
 */
#include "platform/system/NonBlockingOutput.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

NonBlockingOutput::NonBlockingOutput(int fd) : shared_(fd)
{
    struct stat info {};
    if (fstat(fd, &info) != 0 || S_ISREG(info.st_mode))
        return;
    // A socket cannot be opened through /proc, but send takes its no-wait flag for each call and
    // leaves the shared description alone.
    if (S_ISSOCK(info.st_mode)) {
        socket_ = true;
        return;
    }
    own_ = FileDescriptor(open(("/proc/self/fd/" + std::to_string(fd)).c_str(),
                               O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (own_)
        return;
    const int flags = fcntl(fd, F_GETFL);
    // Flags are kept for the destructor only if O_NONBLOCK was not set before, so it does not
    // clear one that others set.
    if (flags >= 0 && !(flags & O_NONBLOCK) && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0)
        restoreFlags_ = flags;
}

NonBlockingOutput::~NonBlockingOutput()
{
    if (restoreFlags_ >= 0)
        fcntl(shared_, F_SETFL, restoreFlags_);
}

SysResult<std::size_t> NonBlockingOutput::writeSome(std::string_view text)
{
    for (;;) {
        const ssize_t written =
            socket_ ? send(shared_, text.data(), text.size(), MSG_DONTWAIT | MSG_NOSIGNAL)
                    : write(fd(), text.data(), text.size());
        // This may be less than the whole text; the rest is left to the caller.
        if (written >= 0)
            return static_cast<std::size_t>(written);
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return std::size_t{0};
        if (errno != EINTR)
            return SysResult<std::size_t>::failure(errno);
    }
}

} // namespace platform
