#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace conversion {

// What a run changed, kept so that it can be taken back: the folder, the case, and for every
// listed file that needed a change its name before and after, byte for byte.
struct Journal {
    struct Entry {
        std::string oldName;
        std::string newName;
        bool operator==(const Entry&) const = default;
    };

    std::string folder; // as the tree reports it: no final "/", the root as ""
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool lowerCase = true;
    std::vector<Entry> entries;

    bool operator==(const Journal&) const = default;
};

// The journal as a file holds it: a few text lines, each name as its length in bytes and the
// bytes, and a check value over all that goes before it.
std::string encodeJournal(const Journal& journal);

// Nothing where the text is not such a journal whole: cut short, bytes changed, or a name that is
// not a single path component.
std::optional<Journal> decodeJournal(std::string_view text);

} // namespace conversion
