#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct RenameResult {
    int error = 0; // 0 when the file bears the new name, else the errno that stopped it

    bool succeeded() const { return error == 0; }
};

// Gives the file at oldPath the name newPath (byte paths, as readdir gave them) and never
// replaces a different file that already bears that name. A change of letter case alone also
// works on volumes that ignore case. The file is never lost: should the process die half-way
// through a two-step change, it is left in the old folder under a visible temporary name,
// temporaryNameOf(its old name).
// On failure the file keeps its old name: EEXIST where another file bears the new one (on a
// case-sensitive volume also a mere case variant) or the temporary name, else the system's errno.
// Only where another file takes the old name during a two-step change does it stay under the
// temporary name. A run reports the failures when it ends.
RenameResult renameWithoutReplacing(const std::string& oldPath, const std::string& newPath);

// The temporary name of a file of that name: "lettrix-" + 8 hex digits + "-" + the old name, cut
// to the longest allowed name. The digits are a check value of the whole old name, so that two
// long names cut alike still get two temporary names.
std::string temporaryNameOf(std::string_view oldName);

// The old name, where the name is a temporary name that renameWithoutReplacing made and that
// carries it whole; nothing for any other name: a user's own name of that form (its check value
// fits with a chance of one in 2^32), or one that may have been cut. ASCII letter case is
// ignored throughout, as a later case change may have touched a name left behind.
std::optional<std::string> oldNameInTemporaryName(std::string_view name);

} // namespace platform
