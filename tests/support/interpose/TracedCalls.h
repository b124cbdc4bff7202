#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

struct FileNumbers {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileNumbers&) const = default;
};

// A call that makes a file durable or gives it a name, in the order the process made them.
struct TracedCall {
    enum class Kind { Flush, Rename };
    Kind kind;
    std::optional<FileNumbers> file;    // flushed, or renamed (as it was before the call)
    std::string from, to;               // a rename's names, as the call had them
    std::optional<FileNumbers> watched; // the watched path's file when the call was made
};

// Linked into a test executable, this library stands in for fsync, fdatasync, rename, renameat
// and renameat2 in the whole process, as its definitions come before the C library's, and
// records each call while tracing, with what the watched path held at that moment.
void startTracingCalls(const std::string& watchedPath);
std::vector<TracedCall> stopTracingCalls();

} // namespace testsupport
