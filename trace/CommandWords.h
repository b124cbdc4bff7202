#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trace {

// Splits a command line into the words of the program to start, the way a shell would but with
// nothing expanded: blanks separate words; '...' keeps everything inside; "..." keeps everything
// inside except that \" and \\ stand for " and \; outside quotes a backslash keeps the next
// character. Quoted parts join the text around them, and "" is an empty word.
// Nothing where a quote is left open or the line ends in a lone backslash.
std::optional<std::vector<std::string>> splitCommandWords(std::string_view line);

} // namespace trace
