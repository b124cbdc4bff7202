#pragma once

#include "platform/system/CurrentFolder.h"
#include "platform/system/FileDescriptor.h"
#include "platform/system/SysResult.h"

#include <string>

namespace platform {

// Opens a folder to read its entries and to act on them: it needs both the right to read it and
// the right to search it, so a folder that could be listed but not entered is refused. A path
// longer than the kernel takes in one call is opened a stretch at a time, each stretch from the
// folder the one before led to. Relative paths start at the working directory.
SysResult<FileDescriptor> openFolder(const std::string& path);

// Which folder on disk the open folder is.
SysResult<FolderId> folderIdentity(const FileDescriptor& folder);

} // namespace platform
