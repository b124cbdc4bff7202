#pragma once

#include "platform/system/FileDescriptor.h"
#include "platform/system/SysResult.h"

#include <string>

namespace conversion {

// The folder of a run: its path as the tree reports it (no final "/", the root as ""), and the
// folder opened from it, or the errno that opening it gave.
struct RunFolder {
    std::string path;
    platform::SysResult<platform::FileDescriptor> opened;
};

} // namespace conversion
