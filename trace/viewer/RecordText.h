#pragma once

#include "trace/TraceRecord.h"

#include <cstdint>
#include <string>

namespace trace {

// One line of print mode: time (see ViewerClock), application and text, separated by tabs; the
// application and the text as names are shown, so that a line holds one record and cannot steer
// the terminal.
std::string printLine(const TraceRecord& record, std::int64_t sentAt);

} // namespace trace
