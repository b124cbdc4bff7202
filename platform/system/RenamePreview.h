#pragma once

#include "platform/system/FileDescriptor.h"
#include "platform/system/Rename.h"
#include "platform/system/SysResult.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace platform {

// What a FolderRenamer would make of the renames in one folder, without renaming anything: a
// rename that would succeed is taken as done, so that the names after it see the folder as it
// would be then. It tells a name taken by another file (also one that differs only in case
// where the folder ignores case), a file that is not there and a folder that cannot be written.
class RenamePreview {
public:
    // A folder the caller opened and keeps open while the preview lives; where opening it
    // failed, every rename fails with that errno.
    explicit RenamePreview(const SysResult<FileDescriptor>& folder);

    RenameResult rename(const std::string& oldName, const std::string& newName);

private:
    void readFolder(const std::string& someName);
    void take(const std::string& name);
    void drop(const std::string& name);

    const FileDescriptor* folder_ = nullptr;
    int error_ = 0; // why no rename in the folder would work
    bool read_ = false;
    bool ignoresCase_ = false;
    std::unordered_set<std::string> names_;
    // Where the folder ignores case: how many of its names share each lower-case spelling.
    std::unordered_map<std::string, int> spellings_;
};

} // namespace platform
