#include "platform/system/PathStatusWatch.h"

#include <cerrno>
#include <sys/stat.h>
#include <utility>

namespace platform {
namespace {

std::int64_t nanoseconds(const timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The entry itself, as the kernel watch sees a folder's entries: a link is not followed, and a
// folder's times and size, which its own entries change, do not count.
PathStatusWatch::Status statusOf(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return {.error = errno};
    PathStatusWatch::Status seen{.device = status.st_dev,
                                 .inode = status.st_ino,
                                 .mode = status.st_mode,
                                 .owner = status.st_uid,
                                 .group = status.st_gid};
    if (!S_ISDIR(status.st_mode)) {
        seen.size = status.st_size;
        seen.modified = nanoseconds(status.st_mtim);
        seen.changed = nanoseconds(status.st_ctim);
    }
    return seen;
}

} // namespace

PathStatusWatch::PathStatusWatch(std::vector<std::string> paths)
    : paths_(std::move(paths)), seen_(paths_.size())
{
}

bool PathStatusWatch::changedSinceLastLook(std::uint64_t now)
{
    const bool first = std::exchange(firstLook_, false);
    if (!first && now == lastLook_)
        return false;
    lastLook_ = now;
    bool changed = first;
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        const Status status = statusOf(paths_[i]);
        changed = changed || status != seen_[i];
        seen_[i] = status;
    }
    return changed;
}

} // namespace platform
