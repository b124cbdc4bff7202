#pragma once

#include "conversion/RunFailures.h"
#include "platform/system/FileDescriptor.h"
#include "platform/system/SysResult.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace conversion {

// What the one who starts a run learns of it while it goes, and how it ends it early.
struct RunHooks {
    // Before each file's rename, with the name the file is listed under.
    std::function<void(const std::string& name)> beforeFile = [](const std::string&) {};
    // After each file, with how many are done.
    std::function<void(std::size_t done)> afterFile = [](std::size_t) {};
    // Asked before each file; true ends the run there, after the file in hand.
    std::function<bool()> shouldStop = [] { return false; };
};

// The conversion run over the listed files of one folder: each in the list's order gets its name
// in the case chosen, never replacing another file. An error that leaves a hook ends the run,
// and what it has found so far stays readable.
class ConversionRun {
public:
    // The folder stays open while the run lives, and the names are relative to it; where it
    // could not be opened, every file keeps its name for that reason.
    using Folder = platform::SysResult<platform::FileDescriptor>;
    ConversionRun(const Folder& folder, const std::vector<std::string>& names, bool lowerCase);

    void run(const RunHooks& hooks);

    // The files that kept their names, and why.
    const RunFailures& failures() const { return failures_; }

private:
    const Folder& folder_;
    const std::vector<std::string>& names_;
    bool lowerCase_;
    RunFailures failures_;
};

} // namespace conversion
