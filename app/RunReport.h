#pragma once

#include "app/CommandLine.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// A count as people read it: digits in groups of three ("1,204").
std::string groupedCount(std::size_t count);

// A name or a path as the program shows it: one item, whatever bytes it holds.
std::string shownText(std::string_view name);

// What a run without a window did (or, dry, would do), for the line that sums it up.
struct RunOutcome {
    Mode mode = Mode::Lowercase;
    bool dryRun = false;
    bool stopped = false;
    std::string folder; // in folder path form
    std::size_t files = 0;
    std::size_t renamed = 0;
    std::size_t kept = 0;
};

// "Renamed 1,204 of 1,210 files in /media/card/DCIM to lowercase; 6 kept their names:" and
// its kin for an undo, a dry run and a stopped run.
std::string summaryLine(const RunOutcome& outcome);

// A dry run's line for one file: "OLD -> NEW", or "OLD: reason" where it would keep its name
// (the reason as the run words it, any name in it already shown). With NUL-terminated fields:
// OLD, NEW and the reason (empty for a change), the names byte for byte.
std::string previewLine(std::string_view oldName, std::string_view newName, std::string_view reason,
                        bool nullFields);

// The files that kept their names as a notification lists them: a few, then how many more.
std::string keptNotice(const std::vector<std::string>& keptLines);

} // namespace app
