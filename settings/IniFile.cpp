#include "settings/IniFile.h"

#include "platform/system/AsciiCase.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Exception.h"
#include "platform/system/ShownName.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <utility>
#include <vector>

namespace settings {
namespace {

constexpr std::string_view crlf = "\r\n";

struct Line {
    std::string_view content; // without its line end
    std::string_view ending;  // "\r\n", "\n" or empty for a last line without one
};

// The lines are views into text, which must outlive them unchanged. Content and ending together
// give back every byte, so joining them reproduces the text.
std::vector<Line> splitLines(std::string_view text)
{
    std::vector<Line> lines;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        if (lf == std::string_view::npos) {
            lines.push_back({text, {}});
            break;
        }
        // A CR counts as part of the ending only right before the LF: "a\r\n" has content "a",
        // while a lone CR stays in the content.
        const std::size_t contentEnd = (lf > 0 && text[lf - 1] == '\r') ? lf - 1 : lf;
        lines.push_back({text.substr(0, contentEnd), text.substr(contentEnd, lf + 1 - contentEnd)});
        text.remove_prefix(lf + 1);
    }
    return lines;
}

// "[name]" with blanks allowed around the brackets and the name.
std::optional<std::string_view> sectionNameOf(std::string_view content)
{
    const std::string_view trimmed = trimBlanks(content);
    if (trimmed.empty() || trimmed.front() != '[')
        return std::nullopt;
    const std::size_t close = trimmed.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    // Text after the bracket is ignored: "[ Main ] x" names the section "Main".
    return trimBlanks(trimmed.substr(1, close - 1));
}

struct Entry {
    std::string_view key;
    std::size_t valueStart; // offset of the value in the line's content
};

// Comments, headers and lines without "=" or without a key yield nothing.
std::optional<Entry> entryOf(std::string_view content)
{
    const std::string_view trimmed = trimBlanks(content);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#' ||
        trimmed.front() == '[')
        return std::nullopt;
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    const std::string_view key = trimBlanks(content.substr(0, equals));
    if (key.empty())
        return std::nullopt;
    // The offset counts from the untrimmed content, so a writer can keep everything before it: in
    // "  Left = 5" the key is "Left", "=" is at 7 and the value starts at 8.
    return Entry{key, equals + 1};
}

// Where a section and a key sit among the lines; indexes into the line list.
struct Location {
    std::optional<std::size_t> section;
    std::optional<std::size_t> key;
    std::size_t lastEntry = 0; // the section's last key line, or its header
};

// Finds the first matching section, then its first matching key. The scan goes on to the section's
// end even after the key is found, ending at the next header.
Location locate(const std::vector<Line>& lines, std::string_view section, std::string_view key)
{
    Location where;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = sectionNameOf(lines[i].content)) {
            // Any header ends the section, even one that repeats its name.
            if (where.section)
                break; // only the first section of that name counts
            if (platform::equalsIgnoringAsciiCase(*name, section)) {
                where.section = i;
                where.lastEntry = i;
            }
            continue;
        }
        if (!where.section)
            continue;
        if (const auto entry = entryOf(lines[i].content)) {
            where.lastEntry = i;
            if (!where.key && platform::equalsIgnoringAsciiCase(entry->key, key))
                where.key = i;
        }
    }
    return where;
}

[[noreturn]] void failWrite(const std::string& path)
{
    throw platform::Exception(QStringLiteral("Unable to write to ") + platform::shownName(path));
}

bool storableOnOneLine(std::string_view text)
{
    // The length 3 is given because a plain literal would end at its NUL and leave that character
    // out of the search.
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool storableName(std::string_view name)
{
    // Names are compared after trimming when read, so one with outer blanks could never be found
    // again.
    return !name.empty() && storableOnOneLine(name) && trimBlanks(name) == name;
}

} // namespace

std::string_view trimBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::optional<int> parseDecimal(std::string_view text)
{
    // from_chars takes a minus but no plus, so the plus is removed here; "+-5" would then pass as
    // -5 and is refused.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12px" fails, as do an empty text and a number outside the
    // int range.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<int> parseProfileInt(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
        digits.remove_prefix(1);
    // "0x" without a digit is too short for this branch and fails as a decimal.
    if (digits.size() < 3 || digits[0] != '0' || (digits[1] != 'x' && digits[1] != 'X'))
        return parseDecimal(text);
    digits.remove_prefix(2);
    std::uint32_t word = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), word, 16);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    // Negation wraps within 32 bits, so "-0x1" becomes 0xFFFFFFFF, which the cast turns into -1;
    // "0xFFFFFFFF" gives -1 as well.
    if (negative)
        word = 0u - word;
    return static_cast<int>(word);
}

ProfileFile::ProfileFile(std::string path) : path_(std::move(path))
{
    platform::SysResult<std::string> read = platform::readWholeFile(path_);
    if (read)
        text_ = std::move(read.value());
    // A missing file is a normal empty start. Any other read error is remembered, so that commit
    // will not replace contents that were never seen.
    unreadable_ = !read && read.error() != ENOENT;
    loadedText_ = text_;
}

std::string ProfileFile::readString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const
{
    const std::vector<Line> lines = splitLines(text_);
    const Location where = locate(lines, section, key);
    if (!where.key)
        return std::string(defaultValue);
    const Line& line = lines[*where.key];
    return std::string(trimBlanks(line.content.substr(entryOf(line.content)->valueStart)));
}

int ProfileFile::readInt(std::string_view section, std::string_view key, int defaultValue) const
{
    // A missing key reads as empty text, which does not convert, so missing, empty and malformed
    // values all end at the default.
    return parseProfileInt(readString(section, key, {})).value_or(defaultValue);
}

void ProfileFile::writeString(std::string_view section, std::string_view key,
                              std::string_view value)
{
    // Each test guards the way back: a "]" would end the section name early, a "=" would split the
    // key, and entryOf refuses a key that would read as a comment or header, such as ";x".
    const bool storable = storableName(section) && section.find(']') == std::string_view::npos &&
                          storableName(key) && key.find('=') == std::string_view::npos &&
                          entryOf(std::string(key) + "=") && storableOnOneLine(value);
    if (!storable)
        failWrite(path_);

    // The lines point into text_, so the new text grows in a string of its own and replaces text_
    // at the very end.
    const std::vector<Line> lines = splitLines(text_);
    const Location where = locate(lines, section, key);
    const std::string entryLine = std::string(key) + "=" + std::string(value);

    std::string content;
    // The 8 covers two brackets and three CR LF pairs, the most a new section adds besides names
    // and value.
    content.reserve(text_.size() + entryLine.size() + section.size() + 8);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (where.key && i == *where.key) {
            // Keeps the key's spelling and the blanks before "=": setting 7 on "left = 5" gives
            // "left =7".
            content += line.content.substr(0, entryOf(line.content)->valueStart);
            content += value;
            content += line.ending.empty() ? crlf : line.ending;
            continue;
        }
        const bool insertHere = !where.key && where.section && i == where.lastEntry;
        // A last line without an end must get one before anything follows it, or the new entry
        // would run into it.
        const bool needsEnd = insertHere || (!where.section && i + 1 == lines.size());
        content += line.content;
        content += (line.ending.empty() && needsEnd) ? crlf : line.ending;
        if (insertHere) {
            content += entryLine;
            content += crlf;
        }
    }
    // A new section goes at the end of the text.
    if (!where.section) {
        content += "[";
        content += section;
        content += "]";
        content += crlf;
        content += entryLine;
        content += crlf;
    }
    text_ = std::move(content);
}

void ProfileFile::commit()
{
    // The same text again would cost a flushed replacement and change nothing.
    if (text_ == loadedText_)
        return;
    // An unreadable file fails here and not when loaded, so reading still works and yields
    // defaults.
    if (unreadable_ || !platform::replaceFileAtomically(path_, text_))
        failWrite(path_);
    // Reached after a successful replacement, so a failed commit is tried again by the next one.
    loadedText_ = text_;
}

std::string readProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view defaultValue)
{
    return ProfileFile(path).readString(section, key, defaultValue);
}

int readProfileInt(const std::string& path, std::string_view section, std::string_view key,
                   int defaultValue)
{
    return ProfileFile(path).readInt(section, key, defaultValue);
}

void writeProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value)
{
    ProfileFile file(path);
    file.writeString(section, key, value);
    file.commit();
}

} // namespace settings
