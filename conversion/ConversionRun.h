#pragma once

#include "conversion/CutNames.h"
#include "conversion/Journal.h"
#include "conversion/RunFailures.h"
#include "conversion/RunFolder.h"
#include "conversion/RunHooks.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace conversion {

// The conversion run over the listed files of one folder: each in the list's order gets its name
// in the case chosen, never replacing another file. Before its first rename it writes its
// journal, so that it can be taken back, and once more at its end (or where it stops) with what
// became of each rename. It holds the journal's lock throughout: while another run or undo holds
// it, it renames nothing. An error that leaves a hook, a journal that cannot be written, or the
// lock held elsewhere ends the run with a platform::Exception, and what it has found so far
// stays readable.
class ConversionRun {
public:
    // The folder stays open while the run lives, and the names are relative to it; where it
    // could not be opened, every file keeps its name for that reason. Without a journal file
    // the run keeps no journal. The inode number of each name as the folder's listing gave it
    // (at the same place, alive while the run lives) stands for a look at each file before the
    // first rename where the volume's listing gives the files' own numbers; without them, or
    // elsewhere, each file is looked at.
    ConversionRun(const RunFolder& folder, const std::vector<std::string>& names, bool lowerCase,
                  std::string journalFile = {}, std::span<const std::uint64_t> listedInodes = {});

    void run(const RunHooks& hooks);
    // The same run with nothing renamed and no journal written: what each file would become,
    // and the files that would keep their names.
    void preview(const RunHooks& hooks);

    // The files that kept their names, and why.
    const RunFailures& failures() const { return failures_; }

private:
    template <class Renamer> void renameAll(const RunHooks& hooks, bool writesJournal);
    void writePlannedJournal(const std::vector<std::string>& newNames, const CutNames& cutNames);
    void writeOutcomes();

    const RunFolder& folder_;
    const std::vector<std::string>& names_;
    bool lowerCase_;
    std::string journalFile_;
    std::span<const std::uint64_t> listedInodes_;
    std::int64_t started_ = 0;
    RunFailures failures_;
    std::optional<Journal> lastJournal_;
    std::optional<JournalFolder> here_;
    std::optional<JournalText> journal_;
    std::vector<Journal::Outcome> outcomes_;
    std::size_t changedCount_ = 0;
};

} // namespace conversion
