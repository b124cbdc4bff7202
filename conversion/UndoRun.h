#pragma once

#include "conversion/RunFailures.h"
#include "conversion/RunHooks.h"

#include <optional>
#include <string>

namespace conversion {

// Takes the last run back from its journal, and only the run's own renames: in the journal's
// order, every file that the run renamed and that is still the run's own file under the name
// the run gave it gets its old name again, with the run's own rules (nothing replaced, the
// two-step rename where the folder ignores case). A rename that failed or that the run did not
// reach is passed over; a file renamed or removed since, replaced since the run, or whose old
// name another file has taken meanwhile, keeps its name and is named in the failures. Once every
// entry is back or accounted for, the journal is removed; names that only it knows for a file
// under a temporary name elsewhere stay in it.
class UndoRun {
public:
    // folderNow: where the journal's folder is now, where it may have been moved or renamed on
    // its volume; it is taken only where it is that folder.
    explicit UndoRun(std::string journalFile, std::optional<std::string> folderNow = {});

    // A journal that is not there, is damaged or not a regular file, whose folder is gone or now
    // another folder, or whose lock another run holds, is refused with a platform::Exception
    // before any rename, and left as it is; so is an error out of a hook, which ends the undo.
    void run(const RunHooks& hooks);
    // The same undo with nothing renamed and the journal kept: what each file would become
    // again, and the files that would keep their names.
    void preview(const RunHooks& hooks);

    // Where the folder of the run taken back is, once the journal is read; empty before.
    const std::string& folder() const { return folder_; }

    const RunFailures& failures() const { return failures_; }

private:
    template <class Renamer> void renameAll(const RunHooks& hooks);

    std::string journalFile_;
    std::string folder_;
    std::optional<std::string> folderNow_;
    RunFailures failures_;
};

} // namespace conversion
