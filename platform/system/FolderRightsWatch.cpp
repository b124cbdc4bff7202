#include "platform/system/FolderRightsWatch.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

namespace {

struct Parted {
    std::string folder; // no final "/"
    std::string parent;
    std::string name;
};

// The folder, its parent and its name; the root has neither parent nor name.
Parted partOf(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const std::size_t slash = path.find_last_of('/');
    if (path == "/" || slash == std::string::npos)
        return {path, {}, {}};
    return {path, slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::optional<std::uint64_t> mountIdOf(const std::string& path)
{
    struct statx status {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_MNT_ID, &status) != 0 ||
        !(status.stx_mask & STATX_MNT_ID))
        return std::nullopt;
    return status.stx_mnt_id;
}

// A volume mounted on the folder, or a folder bound there: the parent's watch hears nothing of
// its root. Where the kernel cannot tell, the parent's watch is trusted.
bool isMountedOn(const Parted& folder)
{
    const auto own = mountIdOf(folder.folder);
    const auto parents = mountIdOf(folder.parent);
    return own && parents && *own != *parents;
}

} // namespace

FolderRightsWatch::FolderRightsWatch(QObject* parent) : QObject(parent)
{
    looks_.setInterval(lookIntervalMs);
    connect(&looks_, &QTimer::timeout, this, &FolderRightsWatch::lookAgain);
    connect(&parentWatcher_, &FolderWatcher::attributesChanged, this,
            [this](const std::string&, const std::string& name) {
                // The folder itself, or the parent whose search right leads to it.
                if (name == name_ || name.empty())
                    emit rightsMayHaveChanged();
            });
    connect(&parentWatcher_, &FolderWatcher::eventsLost, this,
            &FolderRightsWatch::rightsMayHaveChanged);
}

void FolderRightsWatch::follow(const std::string& folder)
{
    stop();
    const Parted parted = partOf(folder);
    folder_ = parted.folder;
    name_ = parted.name;
    if (!parted.parent.empty() && !isMountedOn(parted) && parentWatcher_.watch(parted.parent)) {
        watchedParent_ = parted.parent;
        return;
    }
    last_ = lookAt(folder_);
    looks_.start();
}

void FolderRightsWatch::stop()
{
    looks_.stop();
    if (watchedParent_)
        parentWatcher_.unwatch(*std::exchange(watchedParent_, std::nullopt));
}

FolderRightsWatch::Look FolderRightsWatch::lookAt(const std::string& path)
{
    struct statx status {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_MODE | STATX_UID | STATX_GID | STATX_CTIME,
                &status) != 0)
        return {errno};
    return {0,
            status.stx_mode,
            status.stx_uid,
            status.stx_gid,
            status.stx_ctime.tv_sec,
            status.stx_ctime.tv_nsec};
}

void FolderRightsWatch::lookAgain()
{
    const Look now = lookAt(folder_);
    if (now == last_)
        return;
    last_ = now;
    emit rightsMayHaveChanged();
}

} // namespace platform
