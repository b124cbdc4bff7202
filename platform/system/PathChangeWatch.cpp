#include "platform/system/PathChangeWatch.h"

#include "platform/system/SplitText.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <sys/inotify.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

constexpr std::uint32_t kEntryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                       IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr std::uint32_t kContentsEvents = IN_MODIFY | IN_CLOSE_WRITE;

// The folders of an absolute path, outermost first, and the name each holds on the way down;
// nothing where the path cannot be watched by name ("." or "..", a relative path).
std::optional<std::vector<std::string>> componentsOf(const std::string& path)
{
    if (path.empty() || path.front() != '/')
        return std::nullopt;
    std::vector<std::string> components;
    for (const auto part : nonEmptyPieces(path, '/')) {
        if (part == "." || part == "..")
            return std::nullopt;
        components.emplace_back(part);
    }
    if (components.empty())
        return std::nullopt;
    return components;
}

std::string folderOf(const std::vector<std::string>& components, std::size_t depth)
{
    std::string folder;
    for (std::size_t i = 0; i < depth; ++i)
        folder += "/" + components[i];
    return folder.empty() ? "/" : folder;
}

} // namespace

PathChangeWatch::PathChangeWatch(std::vector<Path> paths) : paths_(std::move(paths))
{
    watchAgain();
}

bool PathChangeWatch::changedSinceLastLook()
{
    if (std::exchange(firstLook_, false))
        return true;
    // Without a watch the paths are looked at every time; one that could not be made is not tried
    // again, as that would cost every look more than the look itself.
    if (!queue_)
        return true;
    if (!eventsTouchThePaths())
        return false;
    watchAgain();
    return true;
}

bool PathChangeWatch::eventsTouchThePaths()
{
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = read(queue_.get(), buffer, sizeof buffer);
        if (got < 0)
            return errno != EAGAIN;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // An overflow, a folder gone, or a watched folder's own attributes: look again.
            if (event->len == 0)
                return true;
            const auto names = namesByWatch_.find(event->wd);
            if (names != namesByWatch_.end() &&
                std::find(names->second.begin(), names->second.end(), event->name) !=
                    names->second.end())
                return true;
        }
    }
}

void PathChangeWatch::watchAgain()
{
    namesByWatch_.clear();
    queue_ = FileDescriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    for (const auto& path : paths_)
        if (!queue_ || !watchNearestFolder(path)) {
            queue_ = {};
            return;
        }
}

bool PathChangeWatch::watchNearestFolder(const Path& path)
{
    const auto components = componentsOf(path.path);
    if (!components)
        return false;
    const std::uint32_t events = kEntryEvents | (path.contentsCount ? kContentsEvents : 0);
    for (std::size_t depth = components->size(); depth-- > 0;) {
        const std::string folder = folderOf(*components, depth);
        const int watch = inotify_add_watch(queue_.get(), folder.c_str(), events | IN_MASK_ADD);
        const int error = watch < 0 ? errno : 0;
        if (watch >= 0) {
            namesByWatch_[watch].push_back((*components)[depth]);
            return true;
        }
        // Missing on the way: the nearest folder above that exists tells when it comes.
        if (error != ENOENT && error != ENOTDIR)
            return false;
    }
    return false;
}

} // namespace platform
