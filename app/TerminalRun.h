#pragma once

#include "app/CommandLine.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace app {

// Where a run without a window writes: the data (a dry run's lines, a run's summary) and the
// user's side channel (the progress bar, refusals).
struct TerminalStreams {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    bool errIsTerminal = false;
};

// How it ended: the exit status (0 when every file is as asked, 1 when some kept their names or
// it was refused), and its outcome in words for a notification.
struct TerminalResult {
    int status = 0;
    std::string summary;                // the summary line, or why it was refused
    std::vector<std::string> keptLines; // each file that kept its name, with the reason
};

// Runs, takes back or dry-runs what the command line asks (a mode other than the window), with
// the engine the window uses: the list's files in its order, the journal, a trace line per
// file. stopAsked is asked before each file.
TerminalResult runWithoutWindow(const CommandLine& line, const std::string& journalFile,
                                const TerminalStreams& streams,
                                const std::function<bool()>& stopAsked);

} // namespace app
