#include "conversion/Journal.h"

#include "conversion/CaseMapping.h"

#include <charconv>
#include <climits>
#include <cstring>
#include <utility>

namespace conversion {
namespace {

constexpr std::string_view firstLine = "Lettrix! 2000 undo journal 2\n";
constexpr std::string_view checkKey = "check ";
constexpr std::size_t checkDigits = 16;

// Word by word, each step a bijection of the value so far and of the word: a change of any one
// word always changes the value, and the length taken in first tells every cut.
std::uint64_t checkValue(std::string_view bytes)
{
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ bytes.size();
    const auto step = [&hash](std::uint64_t word) {
        hash = (hash ^ word) * 0xff51afd7ed558ccdull;
        hash ^= hash >> 32;
    };
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, 8);
        step(word);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
    step(tail);
    return hash;
}

void appendNumber(std::string& text, std::uint64_t value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
}

void appendSigned(std::string& text, std::int64_t value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
}

void appendName(std::string& text, std::string_view name)
{
    appendNumber(text, name.size());
    text += ' ';
    text += name;
}

std::string checkLine(std::uint64_t value)
{
    char digits[checkDigits + 1];
    for (std::size_t i = 0; i < checkDigits; ++i)
        digits[i] = "0123456789abcdef"[(value >> (4 * (checkDigits - 1 - i))) & 0xF];
    digits[checkDigits] = '\0';
    return std::string(checkKey) + digits + "\n";
}

bool isFileName(std::string_view name)
{
    return !name.empty() && name.size() <= NAME_MAX && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

bool isFolderPath(std::string_view folder)
{
    return (folder.empty() || folder.front() == '/') && folder.find('\0') == std::string_view::npos;
}

bool isOutcome(char c)
{
    return c == static_cast<char>(Journal::Outcome::Planned) ||
           c == static_cast<char>(Journal::Outcome::Renamed) ||
           c == static_cast<char>(Journal::Outcome::Kept);
}

void appendFolder(std::string& text, const JournalFolder& folder)
{
    text += "folder ";
    appendName(text, folder.path);
    text += "\ndevice ";
    appendNumber(text, folder.device);
    text += "\ninode ";
    appendNumber(text, folder.inode);
    text += "\nvolume ";
    appendName(text, folder.volume);
    text += "\nwithin ";
    appendName(text, folder.within);
    text += '\n';
}

// The pending names' folders on one line each: numbers and names only.
void appendPendingFolder(std::string& text, const JournalFolder& folder)
{
    appendNumber(text, folder.device);
    text += ' ';
    appendNumber(text, folder.inode);
    text += ' ';
    appendName(text, folder.volume);
    text += ' ';
    appendName(text, folder.within);
    text += ' ';
    appendName(text, folder.path);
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
    template <class Number> Number number()
    {
        Number value = 0;
        const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
        ok_ = ok_ && error == std::errc() && end != rest_.data();
        if (ok_)
            rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
        return value;
    }
    char character()
    {
        ok_ = ok_ && !rest_.empty();
        if (!ok_)
            return '\0';
        const char c = rest_.front();
        rest_.remove_prefix(1);
        return c;
    }
    std::string_view name()
    {
        const auto size = number<std::uint64_t>();
        literal(" ");
        ok_ = ok_ && size <= rest_.size();
        if (!ok_)
            return {};
        const std::string_view bytes = rest_.substr(0, size);
        rest_.remove_prefix(size);
        return bytes;
    }
    bool ok() const { return ok_; }
    bool atEnd() const { return rest_.empty(); }
    void fail() { ok_ = false; }

private:
    std::string_view rest_;
    bool ok_ = true;
};

JournalFolder readFolder(Reader& reader)
{
    JournalFolder folder;
    reader.literal("folder ");
    folder.path = reader.name();
    reader.literal("\ndevice ");
    folder.device = reader.number<std::uint64_t>();
    reader.literal("\ninode ");
    folder.inode = reader.number<std::uint64_t>();
    reader.literal("\nvolume ");
    folder.volume = reader.name();
    reader.literal("\nwithin ");
    folder.within = reader.name();
    reader.literal("\n");
    if (!isFolderPath(folder.path))
        reader.fail();
    return folder;
}

JournalFolder readPendingFolder(Reader& reader)
{
    JournalFolder folder;
    folder.device = reader.number<std::uint64_t>();
    reader.literal(" ");
    folder.inode = reader.number<std::uint64_t>();
    reader.literal(" ");
    folder.volume = reader.name();
    reader.literal(" ");
    folder.within = reader.name();
    reader.literal(" ");
    folder.path = reader.name();
    if (!isFolderPath(folder.path))
        reader.fail();
    return folder;
}

} // namespace

JournalText::JournalText(const Journal& journal) : text_(firstLine)
{
    std::size_t namesSize = journal.folder.path.size() + journal.folder.within.size();
    for (const Journal::Entry& entry : journal.entries)
        namesSize += entry.oldName.size() + 64;
    for (const Journal::Pending& pending : journal.pending)
        namesSize += pending.oldName.size() + pending.folder.path.size() + 96;
    text_.reserve(namesSize + 256);
    appendFolder(text_, journal.folder);
    text_ += "started ";
    appendSigned(text_, journal.started);
    text_ += journal.lowerCase ? "\ncase lower\n" : "\ncase upper\n";
    text_ += journal.identityKind == platform::IdentityKind::Inode ? "identity inode\nfiles "
                                                                   : "identity content\nfiles ";
    appendNumber(text_, journal.entries.size());
    text_ += '\n';
    outcomeAt_.reserve(journal.entries.size());
    for (const Journal::Entry& entry : journal.entries) {
        outcomeAt_.push_back(text_.size());
        text_ += static_cast<char>(entry.outcome);
        text_ += ' ';
        appendNumber(text_, entry.identity.inode);
        text_ += ' ';
        appendSigned(text_, entry.identity.born);
        text_ += ' ';
        appendNumber(text_, entry.identity.size);
        text_ += ' ';
        appendSigned(text_, entry.identity.modified);
        text_ += ' ';
        appendName(text_, entry.oldName);
        text_ += '\n';
    }
    text_ += "pending ";
    appendNumber(text_, journal.pending.size());
    text_ += '\n';
    for (const Journal::Pending& pending : journal.pending) {
        appendPendingFolder(text_, pending.folder);
        text_ += ' ';
        appendName(text_, pending.oldName);
        text_ += '\n';
    }
}

void JournalText::setOutcome(std::size_t entry, Journal::Outcome outcome)
{
    if (checked_) {
        text_.resize(text_.size() - checkKey.size() - checkDigits - 1);
        checked_ = false;
    }
    text_[outcomeAt_[entry]] = static_cast<char>(outcome);
}

const std::string& JournalText::text()
{
    if (!checked_) {
        text_ += checkLine(checkValue(text_));
        checked_ = true;
    }
    return text_;
}

std::string encodeJournal(const Journal& journal)
{
    JournalText text(journal);
    return text.text();
}

std::optional<Journal> decodeJournal(std::string_view text)
{
    const std::size_t checkLength = checkKey.size() + checkDigits + 1;
    if (text.size() < checkLength)
        return std::nullopt;
    const std::size_t checked = text.size() - checkLength;
    if (text.substr(checked) != checkLine(checkValue(text.substr(0, checked))))
        return std::nullopt;

    Journal journal;
    Reader reader(text.substr(0, checked));
    reader.literal(firstLine);
    journal.folder = readFolder(reader);
    reader.literal("started ");
    journal.started = reader.number<std::int64_t>();
    reader.literal("\ncase ");
    journal.lowerCase = reader.skip("lower");
    if (!journal.lowerCase)
        reader.literal("upper");
    reader.literal("\nidentity ");
    journal.identityKind =
        reader.skip("content") ? platform::IdentityKind::Content : platform::IdentityKind::Inode;
    if (journal.identityKind == platform::IdentityKind::Inode)
        reader.literal("inode");
    reader.literal("\nfiles ");
    const auto count = reader.number<std::uint64_t>();
    reader.literal("\n");
    // Each entry takes at least sixteen bytes, so a count beyond that is damage, not a size.
    if (!reader.ok() || count > text.size() / 16)
        return std::nullopt;
    journal.entries.resize(count);
    for (Journal::Entry& entry : journal.entries) {
        const char outcome = reader.character();
        if (!isOutcome(outcome))
            return std::nullopt;
        entry.outcome = static_cast<Journal::Outcome>(outcome);
        reader.literal(" ");
        entry.identity.inode = reader.number<std::uint64_t>();
        reader.literal(" ");
        entry.identity.born = reader.number<std::int64_t>();
        reader.literal(" ");
        entry.identity.size = reader.number<std::uint64_t>();
        reader.literal(" ");
        entry.identity.modified = reader.number<std::int64_t>();
        reader.literal(" ");
        entry.oldName = reader.name();
        reader.literal("\n");
        if (!reader.ok() || !isFileName(entry.oldName))
            return std::nullopt;
        entry.newName =
            journal.lowerCase ? lowerCaseName(entry.oldName) : upperCaseName(entry.oldName);
    }
    reader.literal("pending ");
    const auto pendingCount = reader.number<std::uint64_t>();
    reader.literal("\n");
    if (!reader.ok() || pendingCount > text.size() / 16)
        return std::nullopt;
    journal.pending.resize(pendingCount);
    for (Journal::Pending& pending : journal.pending) {
        pending.folder = readPendingFolder(reader);
        reader.literal(" ");
        pending.oldName = reader.name();
        reader.literal("\n");
        if (!reader.ok() || !isFileName(pending.oldName))
            return std::nullopt;
    }
    if (!reader.ok() || !reader.atEnd())
        return std::nullopt;
    return journal;
}

} // namespace conversion
