#pragma once

#include "conversion/RunFailures.h"
#include "conversion/RunHooks.h"

#include <string>

namespace conversion {

// Takes the last run back from its journal: in the journal's order, every file that still has
// exactly the name the run gave it gets its old name again, with the run's own rules (nothing
// replaced, the two-step rename where the volume ignores case). A file that the run did not
// reach is passed over; one renamed or removed since, or whose old name another file has taken
// meanwhile, keeps its name and is named in the failures. Once every entry is back or
// accounted for, the journal is removed.
class UndoRun {
public:
    explicit UndoRun(std::string journalFile);

    // A journal that is not there, is damaged, or whose folder is gone or now another folder is
    // refused with a platform::Exception before any rename, and left as it is; so is an error
    // out of a hook, which ends the undo.
    void run(const RunHooks& hooks);
    // The same undo with nothing renamed and the journal kept: what each file would become
    // again, and the files that would keep their names.
    void preview(const RunHooks& hooks);

    // The folder of the run taken back, once the journal is read; empty before.
    const std::string& folder() const { return folder_; }

    const RunFailures& failures() const { return failures_; }

private:
    template <class Renamer> void renameAll(const RunHooks& hooks, bool removeJournal);

    std::string journalFile_;
    std::string folder_;
    RunFailures failures_;
};

} // namespace conversion
