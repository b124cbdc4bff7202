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
// to the longest allowed name. The digits are a check value of the name carried, so that a
// user's own name of that form is taken for one with a chance of one in 2^32 only.
std::string temporaryNameOf(std::string_view oldName);

// The old name that a temporary name of renameWithoutReplacing carries (cut, where the whole
// would have been too long), or nothing for any other name, its check value wrong included.
// ASCII letter case is ignored throughout, as a later case change may have touched a name left
// behind.
std::optional<std::string> oldNameInTemporaryName(std::string_view name);

// The same, but only where the temporary name is too short to have been cut: what it carries
// is then the whole old name.
std::optional<std::string> wholeOldNameInTemporaryName(std::string_view name);

} // namespace platform
