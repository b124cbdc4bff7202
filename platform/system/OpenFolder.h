#pragma once

#include "platform/system/FileDescriptor.h"
#include "platform/system/SysResult.h"

#include <string>

namespace platform {

// A folder opened for calls relative to it (renames, looks, a listing through "."); its path
// is resolved once, so a folder put in its place later is not the one at hand.
SysResult<FileDescriptor> openFolder(const std::string& path);

} // namespace platform
