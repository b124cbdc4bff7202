#pragma once

#include <QString>

#include <string_view>

namespace platform {

// A file name (or a path) as the user sees it: its UTF-8 text with every character that could
// break, reorder or hide the text around it written as a visible escape, so that a name stays one
// item wherever it is shown and no two names look alike. The form can be read back byte for byte:
//   \\                 the backslash itself
//   \a \b \t \n \v \f \r   those control characters
//   \xHH               any other byte below 0x20, DEL, and each byte that is not UTF-8
//   \uHHHH             the C1 controls, U+2028, U+2029 and the bidirectional controls
// Sorting and comparing use the names themselves, never this text.
QString shownName(std::string_view nameBytes);

} // namespace platform
