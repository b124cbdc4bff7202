#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

struct inotify_event;

namespace platform {

// Tells, at the cost of one read of an inotify queue, whether a look at some absolute paths
// could see anything other than it saw when they were watched: an entry created, removed,
// renamed, or changed in attributes or content at one of the paths or at a folder on the way
// to it. Not noticed: a file system mounted on the way, and a folder moved above the target
// of a link on the way.
class PathWatch {
public:
    PathWatch() = default;
    PathWatch(const PathWatch&) = delete;
    PathWatch& operator=(const PathWatch&) = delete;
    ~PathWatch();

    // Watches these paths from now on, in place of any before. False, with nothing watched,
    // where a path is not absolute, has "." or ".." in it or ends in a link, or where the
    // system refuses a watch.
    bool watch(const std::vector<std::string>& paths);

    // True while nothing at the watched paths has changed since they were watched.
    bool unchanged();

    void clear();

private:
    bool watchWay(const std::string& path);
    bool concerns(const inotify_event& event) const;

    int fd_ = -1;
    bool intact_ = false;
    // For each watched folder, the names in it that lie on the way to a path.
    std::map<int, std::set<std::string, std::less<>>> namesOnTheWay_;
};

} // namespace platform
