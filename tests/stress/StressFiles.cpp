/*
 * Makes the names and contents of the test files and recognises them again. contentFor puts a
 * file's number into its content and idInContent accepts nothing but that exact text, so a file is
 * known whatever its name has become. The hex functions carry names of any bytes through logs, and
 * withoutTemporaryPrefixes finds the name inside a temporary one.
 */
#include "tests/stress/StressFiles.h"

#include "conversion/CaseMapping.h"
#include "platform/system/Rename.h"
#include "tests/support/Folder.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace stress {

namespace {

constexpr std::string_view contentHead = "stress file ";

// One stem in several spellings: the volume that ignores case keeps only one of them.
std::vector<std::string> variantsOf(std::size_t group, const VolumeTraits& traits)
{
    // Part of every name, so that different groups do not collide with one another.
    const std::string k = std::to_string(group);
    switch (group % 8) {
    case 0:
        return {"report-" + k + ".txt", "REPORT-" + k + ".TXT", "Report-" + k + ".Txt",
                "rEpOrT-" + k + ".tXt"};
    case 1:
        return {"Photo " + k + ".JPG", "photo " + k + ".jpg"};
    case 2:
        return {"\xC3\x84RGER-" + k + ".TXT", "\xC3\x84rger-" + k + ".txt"}; // "Ä" in UTF-8
    case 3:
        // The literal is split because the "e" or "E" after the escape would be read as a further
        // hex digit.
        return {"stra\xC3\x9F"
                "e-" +
                    k + ".txt",
                "STRA\xC3\x9F"
                "E-" +
                    k + ".TXT"}; // "ß"
    case 4:
        if (traits.anyBytes) // Latin-1 "Ä" and "é", and bytes no text encoding gives
            return {"\xC4RGER-" + k + ".TXT", "caf\xE9-" + k + ".Txt", "\xFF\xFE-" + k + ".DaT"};
        return {"Caf\xC3\xA9-" + k + ".Txt"};
    case 5:
        return {"2024-" + k + "_(1).~", "#" + k + " + ="};
    case 6: {
        // The temporary name of such a name is cut to the length limit.
        const std::string tail = "-" + k + ".TXT";
        // Makes 250 bytes in all: in group 6 the tail "-6.TXT" has 6, so 4 + 240 + 6. A prefix of
        // 17 bytes takes that past a limit of 255.
        return {"Long" + std::string(250 - 4 - tail.size(), 'n') + tail};
    }
    default:
        // Of the eight groups in 64 that get here, 7 and 39 give names in temporary form and the
        // other six plain variants.
        if (group % 64 == 7)
            return {"lettrix-0a1b2c3d-Look Alike " + k + ".TXT"};
        if (group % 64 == 39)
            return {platform::temporaryNameOf("Left Behind " + k + ".TXT")};
        return {"MixedCase " + k + ".Doc", "mixedcase " + k + ".doc", "MIXEDCASE " + k + ".DOC"};
    }
}

} // namespace

std::vector<std::string> collidingNames(std::size_t count, const VolumeTraits& traits)
{
    std::vector<std::string> names;
    for (std::size_t group = 0; names.size() < count; ++group) {
        std::vector<std::string> variants = variantsOf(group, traits);
        // Groups of one kind lie 8 apart, so group / 8 steps through the spellings: group 0 takes
        // the first, group 8 the second. With group alone, four spellings would always give the
        // first.
        if (traits.ignoresCase) // one spelling, a different one from group to group
            variants = {variants[(group / 8) % variants.size()]};
        // Groups are added whole, so there may be more names than asked for: a count of 1 gives
        // four where case matters.
        names.insert(names.end(), variants.begin(), variants.end());
    }
    return names;
}

std::string contentFor(std::uint32_t id)
{
    // Sizes differ as well, as contents of different files mostly do.
    return std::string(contentHead) + std::to_string(id) + "\n" + std::string(id % 61, '.');
}

std::optional<std::uint32_t> idInContent(std::string_view content)
{
    if (content.substr(0, contentHead.size()) != contentHead)
        return std::nullopt;
    const std::string_view rest = content.substr(contentHead.size());
    std::uint32_t id = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), id);
    // Comparing with the rebuilt content also refuses a cut tail, extra bytes or a number with
    // leading zeros.
    if (error != std::errc() || end == rest.data() || content != contentFor(id))
        return std::nullopt;
    return id;
}

std::optional<std::uint32_t> idOfFile(const std::string& path)
{
    // A symbolic link is not followed and so has no number.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    // The longest content is 12 + 10 + 1 + 60 = 83 bytes. A file longer than the buffer is read in
    // part and still fails the comparison.
    char buffer[256];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (got <= 0)
        return std::nullopt;
    return idInContent(std::string_view(buffer, static_cast<std::size_t>(got)));
}

std::string hexName(std::string_view name)
{
    std::string hex;
    // As a signed char, a byte such as C4 would be widened to ffffffc4 and print as "f".
    for (const unsigned char c : name) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", c);
        hex += pair;
    }
    return hex;
}

std::string nameFromHex(std::string_view hex)
{
    std::string name;
    // An odd last digit is dropped; a pair that does not start with a hex digit makes stoi throw.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        name += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return name;
}

std::string withoutTemporaryPrefixes(std::string name)
{
    // By its form alone: a cut name has no check value that fits, a look-alike is unwrapped too.
    const auto prefixed = [](std::string_view n) {
        const auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); };
        // 8 characters, 8 hex digits and a dash make 17; asking for more leaves at least one byte
        // of name. Case is ignored, so a prefix in upper case counts too.
        return n.size() > 17 && conversion::lowerCaseName(n.substr(0, 8)) == "lettrix-" &&
               n[16] == '-' && std::all_of(n.begin() + 8, n.begin() + 16, isHex);
    };
    while (prefixed(name))
        name.erase(0, 17);
    return name;
}

std::vector<std::string> fileNamesIn(const std::string& folder)
{
    std::vector<std::string> files;
    for (const std::string& name : testsupport::namesIn(folder)) {
        struct stat status;
        // lstat makes a link to a folder count as a file. A name that vanished since the listing
        // is left out.
        if (::lstat((folder + "/" + name).c_str(), &status) == 0 && !S_ISDIR(status.st_mode))
            files.push_back(name);
    }
    return files;
}

void emptyFolder(const std::string& folder)
{
    for (const std::string& name : testsupport::namesIn(folder))
        std::filesystem::remove_all(folder + "/" + name);
}

} // namespace stress
