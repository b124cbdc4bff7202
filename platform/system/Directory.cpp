#include "platform/system/Directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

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

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

} // namespace

bool forEachEntry(const std::string& folder, const EntryVisitor& visit)
{
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir)
        return false;
    const int fd = dirfd(dir.get());
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        EntryKind kind = EntryKind::Other;
        switch (entry->d_type) {
        case DT_REG:
            kind = EntryKind::RegularFile;
            break;
        case DT_DIR:
            kind = EntryKind::Directory;
            break;
        case DT_LNK:
        case DT_UNKNOWN:
            kind = kindAt(fd, entry->d_name);
            break;
        default:
            break;
        }
        if (!visit(name, kind))
            break;
    }
    return true;
}

EntryKind entryKind(const std::string& path)
{
    return kindAt(AT_FDCWD, path.c_str());
}

} // namespace platform
