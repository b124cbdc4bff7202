#pragma once

#include "trace/TraceRecord.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

// The clock time at which a record was sent: its tick count taken back from the present.
QDateTime sendTime(std::uint32_t tickCount, std::uint32_t tickNow, const QDateTime& now);

// Control characters and backslashes written as escapes (\n, \t, \x1b, \\), so that any text
// fits on one line of a terminal and cannot steer it.
std::string escapedText(std::string_view text);

// One line of print mode: time, application and text, separated by tabs.
std::string printLine(const trace::TraceRecord& record, const QDateTime& sent);
