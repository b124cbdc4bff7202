#pragma once

#include "platform/system/FileDescriptor.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace platform {

// Tells one who looks at some paths again and again whether anything there may have changed
// since the last look, from an inotify watch that the kernel keeps current: on the folder that
// holds each path or, where that is missing, on the nearest folder above it that exists. A path
// has changed when an entry of its name (or of the missing folder on the way to it) is made,
// removed, renamed over or away, or has its attributes changed, when a file whose contents
// count is written, or when a watched folder itself goes.
//
// A thread of its own waits on the watch's queue and raises a flag when events come, so that a
// look with nothing new makes no system call. So that a change is told at most a millisecond
// late, however late that thread runs, the queue is also read at a look in another millisecond
// than the last one that read it.
class PathChangeWatch {
public:
    struct Path {
        std::string path; // absolute
        bool contentsCount = false;
    };
    // Watches at once: what changes from now on is told.
    explicit PathChangeWatch(std::vector<Path> paths);
    PathChangeWatch(const PathChangeWatch&) = delete;
    PathChangeWatch& operator=(const PathChangeWatch&) = delete;
    ~PathChangeWatch();

    // True where something may have changed since the last call (or, the first time, since the
    // watch was made), where no watch could be made, or where its queue overflowed; the watch is
    // then made again for the paths as they are now, so that what changes while the caller
    // looks is told next time. now: a millisecond count (platform::tickCount64()).
    bool changedSinceLastLook(std::uint64_t now);

private:
    bool eventsTouchThePaths();
    void watchAgain();
    bool watchNearestFolder(const Path& path);
    void waitForEvents();
    void stopWaiting();

    std::vector<Path> paths_;
    FileDescriptor queue_;
    // For each folder watched now, the names in it that lead to a path.
    std::unordered_map<int, std::vector<std::string>> namesByWatch_;
    // The paths could not all be watched: every look looks.
    bool unwatched_ = false;
    bool firstLook_ = true;
    std::uint64_t lastRead_ = 0;

    // Raised by the waiting thread when the queue holds events, lowered once they are read.
    std::atomic<bool> eventsWaiting_{true};
    std::atomic<bool> stopping_{false};
    FileDescriptor wake_;
    std::thread waiter_;
};

} // namespace platform
