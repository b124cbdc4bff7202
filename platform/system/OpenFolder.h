#pragma once

#include "platform/system/FileDescriptor.h"
#include "platform/system/SysResult.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A folder opened for calls relative to it (renames, looks, a listing through "."); its path
// is resolved once, so a folder put in its place later is not the one at hand.
SysResult<FileDescriptor> openFolder(const std::string& path);

// What tells one folder from another while both exist: the volume's device and the inode.
struct FolderIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FolderIdentity&) const = default;
};
SysResult<FolderIdentity> folderIdentity(const FileDescriptor& folder);

// The names of every entry of the open folder, exactly as the kernel gives them, without "."
// and "..". A read that fails part-way fails the whole.
SysResult<std::vector<std::string>> entryNames(const FileDescriptor& folder);

} // namespace platform
