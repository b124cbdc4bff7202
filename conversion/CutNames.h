#pragma once

#include "conversion/Journal.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace conversion {

// The old names of a journal's files whose temporary names are too long to carry them whole:
// for a file that an interrupted run or undo left under such a name, only the journal can tell
// what it was called.
class CutNames {
public:
    CutNames() = default;
    explicit CutNames(const Journal& journal);

    // One more old name that only a journal knows.
    void add(const std::string& oldName);

    // The old name of the entry that the temporary name stands for, ASCII case ignored.
    std::optional<std::string> oldNameOf(std::string_view temporaryName) const;

private:
    std::unordered_map<std::string, std::string> oldNames_; // by temporary name in lower case
};

} // namespace conversion
