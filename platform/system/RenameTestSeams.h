#pragma once

// For tests only: what they cannot bring about on the volumes at hand. The renames read it.

#include "platform/system/NoReplaceMove.h"

#include <functional>
#include <string>

namespace platform {

struct RenameTestSeams {
    // Start at this way, as a file system that refuses the ones before it would.
    NoReplaceMove firstMove = NoReplaceMove::RenameFlag;
    // Runs once a two-step rename has moved the file to its temporary path.
    std::function<void(const std::string& temporaryPath)> afterMovedAside;
};

RenameTestSeams& renameTestSeams();

} // namespace platform
