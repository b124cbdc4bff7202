#pragma once

#include "conversion/CutNames.h"
#include "conversion/RunFailures.h"
#include "conversion/RunFolder.h"
#include "conversion/RunHooks.h"

#include <string>
#include <vector>

namespace conversion {

// The conversion run over the listed files of one folder: each in the list's order gets its name
// in the case chosen, never replacing another file. Before its first rename it writes its
// journal, so that it can be taken back. An error that leaves a hook, or a journal that cannot
// be written, ends the run with a platform::Exception, and what it has found so far stays
// readable.
class ConversionRun {
public:
    // The folder stays open while the run lives, and the names are relative to it; where it
    // could not be opened, every file keeps its name for that reason. Without a journal file
    // the run keeps no journal.
    ConversionRun(const RunFolder& folder, const std::vector<std::string>& names, bool lowerCase,
                  std::string journalFile = {});

    void run(const RunHooks& hooks);
    // The same run with nothing renamed and no journal written: what each file would become,
    // and the files that would keep their names.
    void preview(const RunHooks& hooks);

    // The files that kept their names, and why.
    const RunFailures& failures() const { return failures_; }

private:
    template <class Renamer>
    void renameAll(Renamer& renamer, const RunHooks& hooks, bool keepJournal);
    CutNames cutNamesOfLastJournal() const;
    void writeJournal(const std::vector<std::string>& newNames, const CutNames& cutNames) const;

    const RunFolder& folder_;
    const std::vector<std::string>& names_;
    bool lowerCase_;
    std::string journalFile_;
    RunFailures failures_;
};

} // namespace conversion
