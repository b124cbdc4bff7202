#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace platform {

// Makes a folder the process's current directory; false when it cannot be entered.
bool setCurrentFolder(const std::string& path);

// The current directory as the kernel reports it; nothing when it has gone.
std::optional<std::string> currentFolder();

// The folder a path leads to, named as the current directory would be there (links resolved),
// where it could be entered; nothing otherwise. The current directory stays as it is.
std::optional<std::string> enterableFolder(const std::string& path);

// Which folder a path names on disk, so that two spellings of one folder compare equal.
struct FolderId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderId&) const = default;
};
std::optional<FolderId> folderId(const std::string& path);

} // namespace platform
