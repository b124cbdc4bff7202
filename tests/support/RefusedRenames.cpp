/*
 * Makes renames fail even for root, through a read-only bind mount or an inode flag, each held by
 * an object that undoes it at destruction. ReadOnlyBind throws where a mount call is refused;
 * FileFlag keeps the errno from changeFlag() for the test to read, and clears the flag only if
 * setting it succeeded.
 */
#include "tests/support/RefusedRenames.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

namespace {

int changeFlag(const std::string& path, int flag, bool set)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int flags = 0;
    int error = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        error = errno;
    } else {
        // Starting from the flags just read keeps the file's other flags as they were.
        flags = set ? flags | flag : flags & ~flag;
        if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0)
            error = errno;
    }
    ::close(fd);
    return error;
}

} // namespace

std::string ReadOnlyBind::unavailableReason()
{
    return ::geteuid() == 0 ? std::string() : "needs root for a read-only bind mount";
}

ReadOnlyBind::ReadOnlyBind(std::string folder) : folder_(std::move(folder))
{
    if (::mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) != 0)
        throw std::runtime_error("cannot bind " + folder_ + ": " + std::strerror(errno));
    // The kernel ignores MS_RDONLY in the call that makes a bind mount, so a remount has to add
    // it.
    if (::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
        0) {
        // Kept before umount2, which may overwrite errno.
        const int error = errno;
        ::umount2(folder_.c_str(), MNT_DETACH);
        throw std::runtime_error("cannot make " + folder_ + " read-only: " + std::strerror(error));
    }
}

ReadOnlyBind::~ReadOnlyBind()
{
    ::umount2(folder_.c_str(), MNT_DETACH);
}

FileFlag::FileFlag(std::string path, Kind kind)
    : path_(std::move(path)), flag_(kind == Immutable ? FS_IMMUTABLE_FL : FS_APPEND_FL),
      error_(changeFlag(path_, flag_, true))
{
}

FileFlag::~FileFlag()
{
    if (error_ == 0)
        changeFlag(path_, flag_, false);
}

} // namespace testsupport
