#pragma once

#include "trace/TraceRecord.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace trace {

// Control characters and backslashes written as escapes (\n, \t, \x1b, \\), so that any text
// fits on one line of a terminal and cannot steer it.
std::string escapedText(std::string_view text);

// One line of print mode: time (see ViewerClock), application and text, separated by tabs.
std::string printLine(const TraceRecord& record, std::int64_t sentAt);

} // namespace trace
