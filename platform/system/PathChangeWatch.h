#pragma once

#include "platform/system/FileDescriptor.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// Tells one who looks at some paths again and again whether anything there may have changed
// since the last look, from an inotify watch that the kernel keeps current: on the folder that
// holds each path or, where that is missing, on the nearest folder above it that exists. A path
// has changed when an entry of its name (or of the missing folder on the way to it) is made,
// removed, renamed over or away, or has its attributes changed, when a file whose contents
// count is written, or when a watched folder itself goes.
class PathChangeWatch {
public:
    struct Path {
        std::string path; // absolute
        bool contentsCount = false;
    };
    // Watches at once: what changes from now on is told.
    explicit PathChangeWatch(std::vector<Path> paths);

    // True where something may have changed since the last call (or, the first time, since the
    // watch was made), where no watch could be made, or where its queue overflowed; the watch is
    // then made again for the paths as they are now, so that what changes while the caller
    // looks is told next time. Otherwise it costs one read of the empty queue.
    bool changedSinceLastLook();

private:
    bool eventsTouchThePaths();
    void watchAgain();
    bool watchNearestFolder(const Path& path);

    std::vector<Path> paths_;
    FileDescriptor queue_;
    // For each watched folder, the names in it that lead to a path.
    std::unordered_map<int, std::vector<std::string>> namesByWatch_;
    bool firstLook_ = true;
};

} // namespace platform
