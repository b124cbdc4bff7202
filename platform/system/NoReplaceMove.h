#pragma once

namespace platform {

// The ways of moving a file that never replace another; each is the fallback of the one before
// on file systems that refuse it.
enum class NoReplaceMove {
    RenameFlag,      // renameat2 with RENAME_NOREPLACE
    HardLink,        // link to the new name, then unlink the old one
    CheckThenRename, // a fresh look for the new name right before a plain rename
};

} // namespace platform
