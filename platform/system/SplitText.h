#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

namespace platform {

// The non-empty pieces of the text between separators: runs of separators count as one, and
// separators at either end give nothing.
inline std::vector<std::string_view> nonEmptyPieces(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = std::min(text.find(separator, pos), text.size());
        if (end > pos)
            pieces.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return pieces;
}

} // namespace platform
