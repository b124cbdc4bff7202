/*
 * Turns a record into one printable line; the window's model uses the same escaping for its cells.
 */
#include "trace/viewer/RecordText.h"

#include "trace/viewer/ViewerClock.h"

#include <cstdio>

namespace trace {

std::string escapedText(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '\r')
            escaped += "\\r";
        else if (c == '\t')
            escaped += "\\t";
        else if (byte < 0x20 || byte == 0x7f) {
            // Four characters and the closing null.
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            escaped += code;
        } else
            escaped += c;
    }
    return escaped;
}

std::string printLine(const TraceRecord& record, std::int64_t sentAt)
{
    // Tabs inside the fields are escaped, so the two added here can only be separators.
    return timeOfDayText(sentAt) + '\t' + escapedText(record.appName) + '\t' +
           escapedText(record.messageText);
}

} // namespace trace
