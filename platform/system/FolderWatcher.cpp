/*
 * Turns inotify events into Qt signals for folders that callers name by path. Uses are counted for
 * each path, while the kernel gives all paths of one folder the same watch descriptor, so byPath_
 * and pathsByDescriptor_ mirror each other and must change together. A path is either there or in
 * pausedUses_, not in both: pause moves it over and resume watches it anew. onReadable runs when
 * the notifier finds events waiting and looks up the paths of each by its descriptor.
 */
#include "platform/system/FolderWatcher.h"

#include "platform/system/OpenFolder.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {
constexpr std::uint32_t entryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

EntryChange changeOf(std::uint32_t mask)
{
    if (mask & IN_MOVED_TO)
        return EntryChange::MovedIn;
    if (mask & IN_MOVED_FROM)
        return EntryChange::MovedOut;
    return (mask & IN_CREATE) ? EntryChange::Created : EntryChange::Removed;
}
} // namespace

// IN_ONLYDIR makes a path that is no folder fail, IN_EXCL_UNLINK ends events for entries unlinked
// but still open, and IN_NONBLOCK lets the loop in onReadable end once the queue is empty. Where
// inotify_init1 fails there is no notifier, and watch returns false.
FolderWatcher::FolderWatcher(WatchedChanges changes, QObject* parent)
    : QObject(parent), events_((changes == WatchedChanges::Entries ? entryEvents : IN_ATTRIB) |
                               IN_ONLYDIR | IN_EXCL_UNLINK),
      inotify_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (!inotify_)
        return;
    notifier_ = new QSocketNotifier(inotify_.get(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &FolderWatcher::onReadable);
}

// The notifier goes before the descriptor it watches.
FolderWatcher::~FolderWatcher()
{
    delete notifier_;
}

int FolderWatcher::addWatch(const std::string& folder) const
{
    const int descriptor = inotify_add_watch(inotify_.get(), folder.c_str(), events_);
    if (descriptor >= 0 || errno != ENAMETOOLONG)
        return descriptor;
    // A path too long for the kernel reaches the folder through a descriptor opened a stretch
    // at a time; the watch outlives the descriptor.
    const SysResult<FileDescriptor> opened = openFolder(folder);
    if (!opened)
        return -1;
    const std::string byDescriptor = "/proc/self/fd/" + std::to_string(opened->get());
    return inotify_add_watch(inotify_.get(), byDescriptor.c_str(), events_);
}

bool FolderWatcher::watch(const std::string& folder)
{
    if (!inotify_)
        return false;
    // A paused path is only counted, without asking the kernel: paused with 2 uses, it has 3 after
    // this, and resume then calls watch three times.
    if (auto paused = pausedUses_.find(folder); paused != pausedUses_.end()) {
        ++paused->second;
        return true;
    }
    if (auto known = byPath_.find(folder); known != byPath_.end()) {
        ++known->second.uses;
        return true;
    }
    // Past the kernel's watch limit the folder is simply not followed.
    const int descriptor = addWatch(folder);
    if (descriptor < 0)
        return false;
    byPath_[folder] = {descriptor, 1};
    pathsByDescriptor_[descriptor].push_back(folder);
    return true;
}

void FolderWatcher::unwatch(const std::string& folder)
{
    if (auto paused = pausedUses_.find(folder); paused != pausedUses_.end()) {
        if (--paused->second == 0)
            pausedUses_.erase(paused);
        return;
    }
    const auto known = byPath_.find(folder);
    // A path that forget has dropped is no longer here, so a late unwatch of it does nothing.
    if (known == byPath_.end() || --known->second.uses > 0)
        return;
    const int descriptor = known->second.descriptor;
    byPath_.erase(known);
    std::vector<std::string>& paths = pathsByDescriptor_[descriptor];
    std::erase(paths, folder);
    // The kernel's watch serves every path of the folder, so it goes with the last of them.
    if (paths.empty()) {
        pathsByDescriptor_.erase(descriptor);
        inotify_rm_watch(inotify_.get(), descriptor);
    }
}

void FolderWatcher::pause(const std::string& folder)
{
    const auto known = byPath_.find(folder);
    if (known == byPath_.end())
        return;
    const int descriptor = known->second.descriptor;
    for (const std::string& path : pathsByDescriptor_[descriptor]) {
        pausedUses_[path] = byPath_[path].uses;
        byPath_.erase(path);
    }
    // Events still queued for the descriptor find no paths and are dropped.
    pathsByDescriptor_.erase(descriptor);
    inotify_rm_watch(inotify_.get(), descriptor);
}

void FolderWatcher::resume()
{
    // Emptied first, since watch would otherwise find each path still paused and only count it. A
    // folder that cannot be watched any more loses its uses here.
    const auto paused = std::exchange(pausedUses_, {});
    for (const auto& [path, uses] : paused) {
        for (int use = 0; use < uses; ++use)
            watch(path);
    }
}

// Called on IN_IGNORED, when the kernel has dropped a watch, as it does when the folder is deleted
// or its volume unmounted. The same event follows unwatch and pause, which have removed the
// descriptor already, so nothing is found then.
void FolderWatcher::forget(int descriptor)
{
    const auto paths = pathsByDescriptor_.find(descriptor);
    if (paths == pathsByDescriptor_.end())
        return;
    for (const std::string& path : paths->second)
        byPath_.erase(path);
    pathsByDescriptor_.erase(paths);
}

void FolderWatcher::onReadable()
{
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t length = read(inotify_.get(), buffer, sizeof buffer);
        if (length <= 0)
            return;
        for (ssize_t offset = 0; offset < length;) {
            inotify_event event;
            std::memcpy(&event, buffer + offset, sizeof event);
            const char* name = buffer + offset + sizeof event;
            // Moved on before the checks below, since each continue relies on it to reach the next
            // event.
            offset += static_cast<ssize_t>(sizeof event + event.len);
            if (event.mask & IN_Q_OVERFLOW) {
                emit eventsLost();
                continue;
            }
            if (event.mask & IN_IGNORED) {
                forget(event.wd);
                continue;
            }
            const auto paths = pathsByDescriptor_.find(event.wd);
            if (paths == pathsByDescriptor_.end())
                continue;
            const bool attributes = (event.mask & IN_ATTRIB) != 0;
            // An entry event without a name tells of no entry, while an attribute event without
            // one is about the folder itself.
            if (event.len == 0 && !attributes)
                continue;
            // Receivers may watch and unwatch, so walk a copy.
            const std::vector<std::string> folders = paths->second;
            // The kernel pads the name with zeros, so event.len may be 16 where the name is "abc".
            const std::string entry(name, strnlen(name, event.len));
            for (const std::string& folder : folders) {
                if (attributes)
                    emit attributesChanged(folder, entry);
                else
                    emit entryChanged(folder, entry, (event.mask & IN_ISDIR) != 0,
                                      changeOf(event.mask));
            }
        }
    }
}

} // namespace platform
