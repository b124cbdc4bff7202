#pragma once

#include <functional>
#include <string>

namespace platform {

// The ways of moving a file that never replace another; each is the fallback of the one before
// on file systems that refuse it.
enum class NoReplaceMove {
    RenameFlag,      // renameat2 with RENAME_NOREPLACE
    HardLink,        // link to the new name, then unlink the old one
    CheckThenRename, // a fresh look for the new name right before a plain rename
};

// What tests cannot bring about on the volumes at hand.
struct RenameTestSeams {
    // Start at this way, as a file system that refuses the ones before it would.
    NoReplaceMove firstMove = NoReplaceMove::RenameFlag;
    // Runs once a two-step rename has moved the file to its temporary path.
    std::function<void(const std::string& temporaryPath)> afterMovedAside;
};

RenameTestSeams& renameTestSeams();

} // namespace platform
