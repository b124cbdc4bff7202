#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stress {

// What a volume lets a folder hold.
struct VolumeTraits {
    bool ignoresCase = false; // case variants of one name are one name
    bool anyBytes = true;     // names need not be UTF-8
};

// Names that collide in every way a run meets: several case variants of one name where the
// volume tells them apart, names already in either case, letters outside A-Z in UTF-8 and,
// where allowed, in bytes that are not UTF-8, names without letters, names near the length
// limit, a temporary name of the rename and a user's name that only looks like one. Unique ignoring
// case where the volume ignores case. At least count names.
std::vector<std::string> collidingNames(std::size_t count, const VolumeTraits& traits);

// Every file carries its own number, so that a lost, replaced or doubled file shows.
std::string contentFor(std::uint32_t id);
std::optional<std::uint32_t> idInContent(std::string_view content);

// The file's number, read from its content; nothing where it cannot be read.
std::optional<std::uint32_t> idOfFile(const std::string& path);

// Names as text that survives any bytes, for logs and messages.
std::string hexName(std::string_view name);
std::string nameFromHex(std::string_view hex);

// The name itself, or the name it carries after any number of prefixes of the form of the
// temporary names, their check values unheeded.
std::string withoutTemporaryPrefixes(std::string name);

// The names of a folder (readdir's bytes) without "." and "..", and without subfolders.
std::vector<std::string> fileNamesIn(const std::string& folder);

// Removes everything below a folder, keeping the folder.
void emptyFolder(const std::string& folder);

} // namespace stress
