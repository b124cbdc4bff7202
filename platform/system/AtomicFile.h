#pragma once

#include "platform/system/SysResult.h"

#include <string>
#include <string_view>

namespace platform {

// The whole content of the file at path.
SysResult<std::string> readWholeFile(const std::string& path);

// The same, where the file at path is a regular file itself: a symbolic link there fails with
// ELOOP, a folder with EISDIR, anything else with EINVAL.
SysResult<std::string> readOwnFile(const std::string& path);

// Replaces the file at path with contents in one step, as a crash or a full disk can never leave
// half of it: the new content is written to an unnamed file in the same folder, flushed to disk,
// given a temporary name and renamed over the old file.
SysResult<void> replaceFileAtomically(const std::string& path, std::string_view contents);

} // namespace platform
