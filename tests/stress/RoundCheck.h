#pragma once

#include "tests/stress/StressFiles.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace stress {

// What a round set up and what the meddler reported, and the judgement of what it left.
struct Round {
    std::string folder; // the folder the meddler changed (the run may have seen it read-only)
    std::string trash;  // where the meddler put what it removed
    bool lowerCase = true;
    bool ignoresCase = false;
    bool readOnly = false; // the run saw the folder read-only: nothing it could rename
    std::map<std::uint32_t, std::string> initialNames;
    std::set<std::uint32_t> immutable;
    std::set<std::uint32_t> elsewhere; // in subfolders: only their content is checked
};

struct RoundOutcome {
    std::vector<std::string> faults; // empty when the round kept every promise
    std::size_t files = 0;           // in the folder at the end
    std::size_t converted = 0;       // under the name the run gives
    std::size_t leftUnderTemporaryName = 0;
    std::size_t added = 0, renamed = 0, removed = 0; // the meddler's changes
};

// After the run and the meddler have ended: every file there once, with its content, in the
// folder or the trash; each under its last name, the name the run gives it or a temporary
// name carrying its last name; an immutable file and every file of a read-only round under
// its old name; and every file that nothing else touched and whose new name nothing else
// could bear under its new name (in a group of case variants, exactly one of them).
RoundOutcome checkRound(const Round& round, const std::string& meddlerLog);

} // namespace stress
