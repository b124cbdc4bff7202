#pragma once

#include <cstdint>
#include <string>

namespace stress {

struct MeddlerSettings {
    std::string folder; // where it removes, adds and renames
    std::string trash;  // same volume: "removed" files go here, so none is lost unseen
    std::string log;    // one line per change made: "A id name", "R id from to", "D id name"
    std::uint32_t seed = 1;
    bool caseVariants = true; // also adds and renames to case variants of existing names
    unsigned paceMicroseconds = 200;
    unsigned maxChanges = 1000;
};

// Changes the folder under a running conversion until SIGTERM, or until it has made
// maxChanges changes and then waits for SIGTERM. Never replaces a file itself.
// Prints "meddling" once it has started.
int meddle(const MeddlerSettings& settings);

// Numbers of the files it adds start here.
constexpr std::uint32_t firstAddedId = 10'000'000;

} // namespace stress
