#pragma once

#include "platform/system/FileDescriptor.h"
#include "platform/system/NoReplaceMove.h"
#include "platform/system/SysResult.h"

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

// renameWithoutReplacing for the files of one folder, opened once: the names are relative to
// it, so the folder's path is resolved once, and a folder put in its place meanwhile is not
// touched. It learns what the volume does: a way of moving without replacing that it refused
// once is not tried again, and once a new name has turned out to be the old file under another
// spelling, names go through a temporary name at once.
class FolderRenamer {
public:
    // The folder by its path; where it cannot be opened, every rename fails with the errno.
    explicit FolderRenamer(const std::string& folderPath);
    // A folder the caller opened and keeps open while the renamer lives; where opening it
    // failed, every rename fails with that errno.
    explicit FolderRenamer(const SysResult<FileDescriptor>& folder);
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
    int folder_ = -1;
    int openError_ = 0;
    NoReplaceMove firstMove_;
    bool ignoresCase_ = false;
};

// The temporary name of a file of that name: "lettrix-" + 8 hex digits + "-" + the old name, cut
// to the longest allowed name. The digits are a check value of the whole old name, so that two
// long names cut alike still get two temporary names.
std::string temporaryNameOf(std::string_view oldName);

// The old name, where the name is a temporary name that renameWithoutReplacing made and that
// carries it whole; nothing for any other name: a user's own name of that form (its check value
// fits with a chance of one in 2^32), or one that may have been cut. ASCII letter case is
// ignored throughout, as a later case change may have touched a name left behind.
std::optional<std::string> oldNameInTemporaryName(std::string_view name);

// A name of the temporary names' form too long to tell whether it carries its old name whole;
// only a record of the old name can tell what it was.
bool mayCarryCutName(std::string_view name);

} // namespace platform
