/*
 * Turns a Journal into text and back. encodeJournal appends the fields in a fixed order and closes
 * with a check line over everything before it. decodeJournal verifies that line first, then walks
 * the same fields with a Reader whose failure sticks, so that a run of steps can be tested once at
 * its end. The two functions mirror each other: a changed literal, separator or field order in one
 * has to be changed in the other too, or written journals are refused.
 */
#include "conversion/Journal.h"

#include <charconv>
#include <climits>
#include <utility>

namespace conversion {
namespace {

constexpr std::string_view firstLine = "Lettrix! 2000 undo journal 1\n";
constexpr std::string_view checkKey = "check ";

// FNV-1a over 64 bits: any change of a byte, or a cut, changes it but by a chance of 1 in 2^64.
std::uint64_t checkValue(std::string_view bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        // Where char is signed, a byte above 0x7F would otherwise widen with all upper bits set
        // and give another value than where it is unsigned.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

void appendNumber(std::string& text, std::uint64_t value, int base = 10)
{
    // Room for the longest outputs used here: 20 decimal digits or 16 hexadecimal ones for a
    // 64-bit value. A smaller base would need more.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, base).ptr;
    text.append(digits, end);
}

void appendName(std::string& text, std::string_view name)
{
    // The length goes first, so blanks and line ends in a name need no escaping: "a b" becomes "3
    // a b".
    appendNumber(text, name.size());
    text += ' ';
    text += name;
}

std::string checkLine(std::uint64_t value)
{
    std::string line(checkKey);
    appendNumber(line, value, 16);
    line += '\n';
    return line;
}

bool isFileName(std::string_view name)
{
    // Keeps an entry inside the journal's folder: a "/" or ".." would let a rename reach
    // elsewhere.
    return !name.empty() && name.size() <= NAME_MAX && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

bool isFolderPath(std::string_view folder)
{
    return (folder.empty() || folder.front() == '/') && folder.find('\0') == std::string_view::npos;
}

// Reads the text from its start, field by field; any field out of place fails it for good.
class Reader {
public:
    explicit Reader(std::string_view text) : rest_(text) {}

    bool literal(std::string_view expected)
    {
        ok_ = ok_ && rest_.starts_with(expected);
        if (ok_)
            rest_.remove_prefix(expected.size());
        return ok_;
    }
    // Takes the text where it is there; its absence is no fault.
    bool skip(std::string_view expected)
    {
        const bool there = ok_ && rest_.starts_with(expected);
        if (there)
            rest_.remove_prefix(expected.size());
        return there;
    }
    std::uint64_t number()
    {
        std::uint64_t value = 0;
        // from_chars takes no blank or sign before an unsigned number and reports overflow as an
        // error. The returned value counts only while ok() holds.
        const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
        ok_ = ok_ && error == std::errc() && end != rest_.data();
        if (ok_)
            rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
        return value;
    }
    std::string_view name()
    {
        const std::uint64_t size = number();
        literal(" ");
        // Has to be tested before remove_prefix, which must not go past the end. The view returned
        // points into the text given to the reader.
        ok_ = ok_ && size <= rest_.size();
        if (!ok_)
            return {};
        const std::string_view bytes = rest_.substr(0, size);
        rest_.remove_prefix(size);
        return bytes;
    }
    bool ok() const { return ok_; }
    bool atEnd() const { return rest_.empty(); }

private:
    std::string_view rest_;
    bool ok_ = true;
};

} // namespace

std::string encodeJournal(const Journal& journal)
{
    std::string text(firstLine);
    std::size_t namesSize = journal.folder.size();
    // Ten bytes per entry cover two lengths of up to three digits, three blanks and the line end.
    // This is only an estimate for reserve; longer numbers still fit.
    for (const Journal::Entry& entry : journal.entries)
        namesSize += entry.oldName.size() + entry.newName.size() + 10;
    text.reserve(namesSize + 128);
    text += "folder ";
    appendName(text, journal.folder);
    text += "\ndevice ";
    appendNumber(text, journal.device);
    text += "\ninode ";
    appendNumber(text, journal.inode);
    text += journal.lowerCase ? "\ncase lower\nfiles " : "\ncase upper\nfiles ";
    appendNumber(text, journal.entries.size());
    text += '\n';
    for (const Journal::Entry& entry : journal.entries) {
        appendName(text, entry.oldName);
        text += ' ';
        appendName(text, entry.newName);
        text += '\n';
    }
    text += checkLine(checkValue(text));
    return text;
}

std::optional<Journal> decodeJournal(std::string_view text)
{
    // The check line is compared as written, so that no other spelling of the value passes.
    const std::size_t checked = text.rfind(checkKey);
    // The last "check " is the line's own even if a file is called "check list.txt", since only
    // hexadecimal digits follow it. Comparing up to the end of the text also refuses bytes after
    // the line.
    if (checked == std::string_view::npos ||
        text.substr(checked) != checkLine(checkValue(text.substr(0, checked))))
        return std::nullopt;

    Journal journal;
    Reader reader(text.substr(0, checked));
    reader.literal(firstLine);
    reader.literal("folder ");
    journal.folder = reader.name();
    reader.literal("\ndevice ");
    journal.device = reader.number();
    reader.literal("\ninode ");
    journal.inode = reader.number();
    reader.literal("\ncase ");
    // skip lets "lower" be absent without failing the reader; then "upper" must stand there.
    journal.lowerCase = reader.skip("lower");
    if (!journal.lowerCase)
        reader.literal("upper");
    reader.literal("\nfiles ");
    const std::uint64_t count = reader.number();
    reader.literal("\n");
    // Each entry takes at least eight bytes, so a count beyond that is damage, not a size.
    if (!reader.ok() || count > text.size() / 8 || !isFolderPath(journal.folder))
        return std::nullopt;
    // The smallest entry is "1 a 1 b\n", eight bytes. Without the bound above, a huge count would
    // make reserve throw instead of giving nothing.
    journal.entries.reserve(count);
    for (std::uint64_t i = 0; i < count && reader.ok(); ++i) {
        Journal::Entry entry;
        entry.oldName = reader.name();
        reader.literal(" ");
        entry.newName = reader.name();
        reader.literal("\n");
        if (!isFileName(entry.oldName) || !isFileName(entry.newName))
            return std::nullopt;
        journal.entries.push_back(std::move(entry));
    }
    // Also refuses a count lower than the entries that follow, which leaves text unread.
    if (!reader.ok() || !reader.atEnd())
        return std::nullopt;
    return journal;
}

} // namespace conversion
