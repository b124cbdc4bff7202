#include "platform/system/Directory.h"

#include "platform/system/OpenFolder.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

EntryKind kindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return EntryKind::RegularFile;
    if (S_ISDIR(mode))
        return EntryKind::Directory;
    return EntryKind::Other;
}

EntryKind kindAt(int folderFd, const char* name)
{
    struct stat info {};
    if (fstatat(folderFd, name, &info, 0) != 0)
        return EntryKind::Other;
    return kindOfMode(info.st_mode);
}

EntryKind kindOf(int folderFd, const dirent& entry)
{
    switch (entry.d_type) {
    case DT_REG:
        return EntryKind::RegularFile;
    case DT_DIR:
        return EntryKind::Directory;
    case DT_LNK:
    case DT_UNKNOWN:
        return kindAt(folderFd, entry.d_name);
    default:
        return EntryKind::Other;
    }
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// Walks the entries of an open folder from its first, without "." and "..", handing each with
// the descriptor its stream reads.
SysResult<void> forEachDirent(const FileDescriptor& folder,
                              const std::function<bool(int streamFd, const dirent&)>& visit)
{
    // The stream takes its descriptor over, so it reads a copy; the copy shares the read
    // position, which therefore starts again at the first entry.
    const int copy = fcntl(folder.get(), F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return SysResult<void>::failure(errno);
    std::unique_ptr<DIR, DirCloser> dir(fdopendir(copy));
    if (!dir) {
        const int error = errno;
        close(copy);
        return SysResult<void>::failure(error);
    }
    rewinddir(dir.get());
    const int fd = dirfd(dir.get());
    for (;;) {
        // readdir gives nothing both at the end and on an error; only errno tells them apart.
        errno = 0;
        const dirent* entry = readdir(dir.get());
        if (!entry) {
            if (errno != 0)
                return SysResult<void>::failure(errno);
            return {};
        }
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        if (!visit(fd, *entry))
            return {};
    }
}

} // namespace

SysResult<void> forEachEntry(const FileDescriptor& folder, const EntryVisitor& visit)
{
    return forEachDirent(folder, [&](int fd, const dirent& entry) {
        return visit(entry.d_name, kindOf(fd, entry), entry.d_ino);
    });
}

SysResult<std::vector<std::string>> entryNames(const FileDescriptor& folder)
{
    std::vector<std::string> names;
    const SysResult<void> read = forEachDirent(folder, [&](int, const dirent& entry) {
        names.emplace_back(entry.d_name);
        return true;
    });
    if (!read)
        return SysResult<std::vector<std::string>>::failure(read.error());
    return names;
}

SysResult<void> forEachEntry(const std::string& folder, const EntryVisitor& visit)
{
    const SysResult<FileDescriptor> opened = openFolder(folder);
    if (!opened)
        return SysResult<void>::failure(opened.error());
    return forEachEntry(opened.value(), visit);
}

EntryKind entryKind(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) == 0)
        return kindOfMode(info.st_mode);
    const std::size_t slash = path.find_last_of('/');
    if (errno != ENAMETOOLONG || slash == std::string::npos)
        return EntryKind::Other;
    // Too long for one call: the folder it lies in is opened a stretch at a time.
    const SysResult<FileDescriptor> folder = openFolder(path.substr(0, slash + 1));
    const std::string name = path.substr(slash + 1);
    return folder ? kindAt(folder->get(), name.empty() ? "." : name.c_str()) : EntryKind::Other;
}

} // namespace platform
