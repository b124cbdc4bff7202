#include "PathWatch.h"

#include <cerrno>
#include <string_view>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// What changes the entries of a folder, or the folder itself.
constexpr std::uint32_t kFolderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
// What changes a file's content; watched only in the folder that holds a path's last part, as
// busy folders on the way (/tmp) would otherwise fill the queue with writes of no concern.
constexpr std::uint32_t kContentEvents = IN_MODIFY | IN_CLOSE_WRITE;
// Whatever a watch reports about itself or the queue says that it cannot vouch for anything.
constexpr std::uint32_t kWatchLost =
    IN_Q_OVERFLOW | IN_IGNORED | IN_UNMOUNT | IN_DELETE_SELF | IN_MOVE_SELF;

std::vector<std::string_view> partsOf(std::string_view path)
{
    std::vector<std::string_view> parts;
    std::size_t start = 1;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool endsInLink(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

} // namespace

PathWatch::~PathWatch()
{
    clear();
}

void PathWatch::clear()
{
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    intact_ = false;
    namesOnTheWay_.clear();
}

bool PathWatch::watch(const std::vector<std::string>& paths)
{
    clear();
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0)
        return false;
    for (const std::string& path : paths) {
        if (!watchWay(path)) {
            clear();
            return false;
        }
    }
    intact_ = true;
    return true;
}

// Watches every folder from the root down to the path's own folder, as far as they exist: the
// first missing one can only appear as an entry of the last one watched.
bool PathWatch::watchWay(const std::string& path)
{
    if (path.empty() || path[0] != '/' || endsInLink(path))
        return false;
    const auto parts = partsOf(path);
    if (parts.empty())
        return false;
    std::string folder = "/";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i] == "." || parts[i] == "..")
            return false;
        const bool holdsLastPart = i + 1 == parts.size();
        const std::uint32_t mask =
            kFolderEvents | (holdsLastPart ? kContentEvents : 0) | IN_ONLYDIR | IN_MASK_ADD;
        const int watch = inotify_add_watch(fd_, folder.c_str(), mask);
        if (watch < 0)
            return errno == ENOENT || errno == ENOTDIR;
        namesOnTheWay_[watch].emplace(parts[i]);
        if (folder.size() > 1)
            folder += '/';
        folder += parts[i];
    }
    return true;
}

bool PathWatch::concerns(const inotify_event& event) const
{
    if (event.mask & kWatchLost)
        return true;
    if (event.len == 0)
        return true; // the folder's own attributes: who may pass through it
    const auto names = namesOnTheWay_.find(event.wd);
    return names == namesOnTheWay_.end() || names->second.count(std::string_view(event.name));
}

bool PathWatch::unchanged()
{
    if (!intact_)
        return false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t size = read(fd_, buffer, sizeof buffer);
        if (size < 0) {
            if (errno == EAGAIN)
                return true;
            if (errno == EINTR)
                continue;
            intact_ = false;
            return false;
        }
        for (ssize_t at = 0; at < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (concerns(*event)) {
                intact_ = false;
                return false;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

} // namespace platform
