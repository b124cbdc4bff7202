#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Tells one who looks at some paths again and again whether anything there may have changed
// since the last look, from each path's status: made, removed, replaced, or another mode or
// owner than at the last look, and for a file another size, modification or change time. A look in
// the same millisecond as the last one makes no system call and tells of nothing, so a change is
// told at most a millisecond late.
//
// Beside PathChangeWatch it costs a look a few stat calls a millisecond, and holds no kernel
// watch: a process that ends soon after its looks does not wait at its exit for the kernel to
// take a watch down, which takes several milliseconds.
class PathStatusWatch {
public:
    explicit PathStatusWatch(std::vector<std::string> paths); // absolute

    // True where something changed since the last call, and the first time.
    // now: a millisecond count (platform::tickCount64()).
    bool changedSinceLastLook(std::uint64_t now);

    // What one path's status tells of it; error where it cannot be looked at (ENOENT).
    struct Status {
        int error = 0;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint32_t mode = 0;
        std::uint32_t owner = 0;
        std::uint32_t group = 0;
        std::int64_t size = 0;
        std::int64_t modified = 0; // ns
        std::int64_t changed = 0;  // ns
        bool operator==(const Status&) const = default;
    };

private:
    std::vector<std::string> paths_;
    std::vector<Status> seen_;
    bool firstLook_ = true;
    std::uint64_t lastLook_ = 0;
};

} // namespace platform
