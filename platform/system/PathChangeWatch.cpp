#include "platform/system/PathChangeWatch.h"

#include "platform/system/SplitText.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <system_error>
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

PathChangeWatch::PathChangeWatch(std::vector<Path> paths)
    : paths_(std::move(paths)), queue_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
      wake_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (!queue_)
        return;
    watchAgain();
    if (!wake_)
        return;
    try {
        waiter_ = std::thread([this] { waitForEvents(); });
    } catch (const std::system_error&) {
        // No thread to spare: every look reads the queue.
    }
}

PathChangeWatch::~PathChangeWatch()
{
    stopWaiting();
}

bool PathChangeWatch::changedSinceLastLook(std::uint64_t now)
{
    if (std::exchange(firstLook_, false)) {
        lastRead_ = now;
        return true;
    }
    // Without a watch the paths are looked at every time; one that could not be made is not tried
    // again, as that would cost every look more than the look itself.
    if (!queue_ || unwatched_)
        return true;
    if (waiter_.joinable() && now == lastRead_ && !eventsWaiting_.load(std::memory_order_acquire))
        return false;
    lastRead_ = now;
    // Lowered before the read: what comes from now on raises it again.
    eventsWaiting_.store(false);
    const bool touched = eventsTouchThePaths();
    eventsWaiting_.notify_one();
    if (!touched)
        return false;
    watchAgain();
    return true;
}

// Reads the queue to its end, as it stays for the watch's life.
bool PathChangeWatch::eventsTouchThePaths()
{
    alignas(inotify_event) char buffer[4096];
    bool touched = false;
    for (;;) {
        const ssize_t got = read(queue_.get(), buffer, sizeof buffer);
        if (got <= 0)
            return touched || (got < 0 && errno != EAGAIN);
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                touched = true;
                continue;
            }
            // A folder no longer watched tells of its watch's end only.
            const auto names = namesByWatch_.find(event->wd);
            if (names == namesByWatch_.end())
                continue;
            // A folder gone, or a watched folder's own attributes: look again.
            if (event->len == 0 || std::find(names->second.begin(), names->second.end(),
                                             event->name) != names->second.end())
                touched = true;
        }
    }
}

void PathChangeWatch::watchAgain()
{
    auto before = std::move(namesByWatch_);
    namesByWatch_.clear();
    unwatched_ = false;
    for (const auto& path : paths_)
        if (!watchNearestFolder(path)) {
            unwatched_ = true;
            break;
        }
    // A folder watched before and now still is keeps its watch.
    for (const auto& [watch, names] : before)
        if (!namesByWatch_.contains(watch))
            inotify_rm_watch(queue_.get(), watch);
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

// The waiting thread: raises the flag when the queue holds events, then waits until they have
// been read before it waits on the queue again.
void PathChangeWatch::waitForEvents()
{
    pollfd watched[] = {{queue_.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
    while (!stopping_) {
        if (poll(watched, 2, -1) < 0) {
            // A signal, or no memory for a moment: the look's own read in the next millisecond
            // still tells of a change meanwhile.
            if (errno != EINTR)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (watched[1].revents != 0)
            return;
        if ((watched[0].revents & POLLIN) == 0)
            continue;
        eventsWaiting_.store(true);
        while (eventsWaiting_.load() && !stopping_)
            eventsWaiting_.wait(true);
    }
}

void PathChangeWatch::stopWaiting()
{
    if (!waiter_.joinable())
        return;
    stopping_ = true;
    eventfd_write(wake_.get(), 1);
    eventsWaiting_.store(false);
    eventsWaiting_.notify_all();
    waiter_.join();
}

} // namespace platform
