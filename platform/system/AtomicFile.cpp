#include "platform/system/AtomicFile.h"

#include "platform/system/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

SysResult<void> lastError()
{
    return SysResult<void>::failure(errno);
}

SysResult<void> writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

SysResult<void> writeAndFlush(int fd, std::string_view contents, mode_t mode)
{
    if (::fchmod(fd, mode) != 0)
        return lastError();
    if (const auto written = writeAll(fd, contents); !written)
        return written;
    if (::fsync(fd) != 0)
        return lastError();
    return {};
}

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A symbolic link stays a link: the file it points to is the one replaced.
std::string replacedFile(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error))
        return path;
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
    return error ? path : target.string();
}

// The contents in a file of the folder that gets its temporary name only once it is complete:
// an unnamed file (O_TMPFILE) linked to a fresh name after the flush, so that a process killed
// while writing leaves nothing behind. Fails where the file system has no unnamed files, /proc
// is missing or the write fails.
SysResult<std::string> writeUnnamedThenLink(const std::filesystem::path& folder,
                                            const std::string& pattern, std::string_view contents,
                                            mode_t mode)
{
    FileDescriptor file(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (!file)
        return SysResult<std::string>::failure(errno);
    if (const auto written = writeAndFlush(file.get(), contents, mode); !written)
        return SysResult<std::string>::failure(written.error());
    const std::string self = "/proc/self/fd/" + std::to_string(file.get());
    std::random_device random;
    int error = EEXIST;
    for (int attempt = 0; attempt < 16 && error == EEXIST; ++attempt) {
        std::string temp =
            pattern.substr(0, pattern.size() - 6) + std::to_string(random() % 1000000);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            if (const auto closed = file.close(); !closed) {
                ::unlink(temp.c_str());
                return SysResult<std::string>::failure(closed.error());
            }
            return temp;
        }
        error = errno;
    }
    return SysResult<std::string>::failure(error);
}

// The contents in a named temporary file of the folder, left behind if the process dies.
SysResult<std::string> writeNamed(std::string temp, std::string_view contents, mode_t mode)
{
    FileDescriptor file(::mkostemp(temp.data(), O_CLOEXEC));
    if (!file)
        return SysResult<std::string>::failure(errno);
    auto written = writeAndFlush(file.get(), contents, mode);
    if (written)
        written = file.close();
    if (written)
        return temp;
    ::unlink(temp.c_str());
    return SysResult<std::string>::failure(written.error());
}

} // namespace

namespace {

SysResult<std::string> readWhole(const std::string& path, int flags)
{
    // Non-blocking, so that a FIFO in the file's place cannot hang the program.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | flags));
    if (!file)
        return SysResult<std::string>::failure(errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return SysResult<std::string>::failure(errno);
    if (!S_ISREG(info.st_mode))
        return SysResult<std::string>::failure(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    // Read straight into a string of the file's size, one more byte telling the end: a journal
    // of 100,000 names is read with no copy beyond the read's own. A file that grows meanwhile,
    // or one that tells no size (those of /proc), gets more room.
    std::string contents(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == contents.size())
            contents.resize(std::max<std::size_t>(2 * contents.size(), 65536));
        const ssize_t n = ::read(file.get(), contents.data() + filled, contents.size() - filled);
        if (n > 0) {
            filled += static_cast<std::size_t>(n);
        } else if (n == 0) {
            contents.resize(filled);
            return contents;
        } else if (errno != EINTR) {
            return SysResult<std::string>::failure(errno);
        }
    }
}

} // namespace

SysResult<std::string> readWholeFile(const std::string& path)
{
    return readWhole(path, 0);
}

SysResult<std::string> readOwnFile(const std::string& path)
{
    return readWhole(path, O_NOFOLLOW);
}

SysResult<void> replaceFileAtomically(const std::string& path, std::string_view contents)
{
    const std::string target = replacedFile(path);
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    // A rename would replace a read-only file too; it stays as it is.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        return lastError();
    const mode_t mode = exists ? info.st_mode & 07777 : newFileMode();

    const std::filesystem::path targetPath(target);
    const std::filesystem::path folder =
        targetPath.has_parent_path() ? targetPath.parent_path() : std::filesystem::path(".");
    const std::string pattern =
        (folder / ("." + targetPath.filename().string() + ".XXXXXX")).string();
    auto temp = writeUnnamedThenLink(folder, pattern, contents, mode);
    if (!temp)
        temp = writeNamed(pattern, contents, mode);
    if (!temp)
        return SysResult<void>::failure(temp.error());
    if (::rename(temp->c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp->c_str());
        return SysResult<void>::failure(error);
    }
    // The rename itself made durable; a folder that cannot be flushed leaves it to the kernel.
    if (const FileDescriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        folderFd)
        ::fsync(folderFd.get());
    return {};
}

} // namespace platform
