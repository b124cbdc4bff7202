#pragma once

#include "platform/system/FileDescriptor.h"
#include "platform/system/RenameTestSeams.h"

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
// "lettrix-" + 8 hex digits + "-" + its old name (cut to the longest allowed name).
// On failure the file keeps its old name: EEXIST where another file bears the new one (on a
// case-sensitive volume also a mere case variant), else the system's errno. Only where another
// file takes the old name during a two-step change does it stay under the temporary name.
// Callers may ignore the result.
RenameResult renameWithoutReplacing(const std::string& oldPath, const std::string& newPath);

// renameWithoutReplacing for the files of one folder, opened once: the names are relative to
// it, so the folder's path is resolved once, and a folder put in its place meanwhile is not
// touched. It learns what the volume does: a way of moving without replacing that it refused
// once is not tried again, and once a new name has turned out to be the old file under another
// spelling, names go through a temporary name at once.
class FolderRenamer {
public:
    // The folder by its path; where it cannot be opened, every rename fails with the errno.
    explicit FolderRenamer(const std::string& folderPath);
    // The working directory; paths may also be absolute.
    FolderRenamer();

    RenameResult rename(const std::string& oldName, const std::string& newName);

private:
    int moveAfterCheck(const std::string& from, const std::string& to);
    int moveByLink(const std::string& from, const std::string& to);
    int moveWithFlag(const std::string& from, const std::string& to);
    int moveWithoutReplacing(const std::string& from, const std::string& to);
    int differentFileAt(const std::string& oldPath, const std::string& newPath);
    int moveIntoFreedName(const std::string& temporary, const std::string& oldPath,
                          const std::string& newPath);
    int renameThroughTemporaryName(const std::string& oldPath, const std::string& newPath);

    FileDescriptor opened_;
    int folder_;
    int openError_ = 0;
    NoReplaceMove firstMove_;
    bool ignoresCase_ = false;
};

// The old name that a temporary name of renameWithoutReplacing carries (cut, where the whole
// would have been too long), or nothing for any other name. Letter case is ignored in the fixed
// part, as a later case change may have touched a name left behind.
std::optional<std::string> oldNameInTemporaryName(std::string_view name);

// The same, but only where the temporary name is too short to have been cut: what it carries
// is then the whole old name.
std::optional<std::string> wholeOldNameInTemporaryName(std::string_view name);

} // namespace platform
