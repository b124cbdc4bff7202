/*
 * Turns a journal into text and reads it back. JournalText writes the header with the entry count,
 * then takes exactly that many entries, then the pending names and a check line over all before
 * it; the outcomes follow later as a trailer with a check line of its own. Reading runs through a
 * Reader whose first failure sticks, so several fields can be read in a row and tested once. A
 * text that does not parse or check gives nothing, while a trailer that does not check costs only
 * the outcomes. A text with the older first line goes to a decoder of its own.
 */
#include "conversion/Journal.h"

#include "conversion/CaseMapping.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <utility>

namespace conversion {
namespace {

constexpr std::string_view firstLine = "Lettrix! 2000 undo journal 2\n";
constexpr std::string_view checkKey = "check ";
constexpr std::size_t checkDigits = 16;
// The key's 6 bytes, 16 digits and the line break make 23 bytes. Because the length is fixed, the
// check line can be cut from the end of a text without searching for it.
constexpr std::size_t checkLength = checkKey.size() + checkDigits + 1;

// Word by word in four lanes, each step a bijection of its lane's value and of the word, the
// lanes then taken in one after another the same way: a change of any one word always changes
// the value, and the length taken in first tells every cut.
std::uint64_t checkValue(std::string_view bytes)
{
    constexpr std::uint64_t multiplier = 0xff51afd7ed558ccdull;
    const auto step = [](std::uint64_t& hash, std::uint64_t word) {
        // The multiplier is odd, so the product modulo 2^64 can be undone. The shift then brings
        // the high half down into the low one, which a product alone does not do.
        hash = (hash ^ word) * multiplier;
        hash ^= hash >> 32;
    };
    std::uint64_t lanes[4] = {0x9E3779B97F4A7C15ull ^ bytes.size(), 1, 2, 3};
    std::size_t i = 0;
    // 75 bytes, for example, go in as two blocks of 32 over the four lanes, one word of 8 into
    // lane 0, and a tail of 3 bytes.
    for (; i + 32 <= bytes.size(); i += 32) {
        for (std::size_t lane = 0; lane < 4; ++lane) {
            std::uint64_t word = 0;
            // Copying takes a word at any alignment, in the machine's own byte order. The check
            // value therefore depends on that order.
            std::memcpy(&word, bytes.data() + i + 8 * lane, 8);
            step(lanes[lane], word);
        }
    }
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, 8);
        step(lanes[0], word);
    }
    // The tail is filled up with zero bytes and stepped in even when it is empty. A text that
    // really ends in zero bytes still differs, by the length in lane 0.
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
    step(lanes[0], tail);
    std::uint64_t hash = lanes[0];
    for (std::size_t lane = 1; lane < 4; ++lane)
        step(hash, lanes[lane]);
    return hash;
}

void appendNumber(std::string& text, std::uint64_t value)
{
    // 64 bits take at most 20 decimal digits, so the buffer always suffices and the error of
    // to_chars needs no test.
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

// The length in bytes comes first, so "a b" is written as "3 a b". Blanks and line breaks within a
// name need no escaping, as the reader goes by the count.
void appendName(std::string& text, std::string_view name)
{
    appendNumber(text, name.size());
    text += ' ';
    text += name;
}

std::string checkLine(std::uint64_t value)
{
    char digits[checkDigits + 1];
    // The highest digit comes first: i = 0 shifts by 60, i = 15 by 0. Leading zeros stay, which
    // keeps the line at checkLength.
    for (std::size_t i = 0; i < checkDigits; ++i)
        digits[i] = "0123456789abcdef"[(value >> (4 * (checkDigits - 1 - i))) & 0xF];
    digits[checkDigits] = '\0';
    return std::string(checkKey) + digits + "\n";
}

// A name must denote an entry directly in its folder: a slash, "." or ".." would lead elsewhere,
// and a zero byte would end the name early in a system call.
bool isFileName(std::string_view name)
{
    return !name.empty() && name.size() <= NAME_MAX && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// Either an absolute path or the empty one, which stands for the root folder.
bool isFolderPath(std::string_view folder)
{
    return (folder.empty() || folder.front() == '/') && folder.find('\0') == std::string_view::npos;
}

// To be asked before a byte read from a text is cast to an Outcome, since the cast itself takes
// any value.
bool isOutcome(char c)
{
    return c == static_cast<char>(Journal::Outcome::Planned) ||
           c == static_cast<char>(Journal::Outcome::Renamed) ||
           c == static_cast<char>(Journal::Outcome::Kept);
}

// The order of the fields and the words between them must stay the same as in readFolder.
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
    // A number out of range for its type fails like a missing one. Once the reader has failed, the
    // value returned may come from the place where it stopped, so callers test ok() before they
    // use it.
    template <class Number> Number number(int base = 10)
    {
        Number value = 0;
        const auto [end, error] =
            std::from_chars(rest_.data(), rest_.data() + rest_.size(), value, base);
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
    // The length is compared with what is left before anything is taken, so a huge one fails
    // instead of reaching past the end. The view returned points into the text and lives only as
    // long as it does.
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
    // How far into the text it has read.
    std::size_t offset(std::string_view text) const
    {
        return static_cast<std::size_t>(rest_.data() - text.data());
    }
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

// Unlike in readFolder, the path comes last here, as appendPendingFolder writes it.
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

// The journal of the version before: no identities, outcomes or pending names, a check value
// of its own. It is read so that the long names it alone holds are not lost with it, and so
// that the run it tells of can still be taken back, told by names alone as it was then.
constexpr std::string_view firstLineOfBefore = "Lettrix! 2000 undo journal 1\n";

std::uint64_t checkValueOfBefore(std::string_view bytes)
{
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a over 64 bits
    for (const char c : bytes) {
        // Without the cast, a byte above 127 would be sign-extended where char is signed and would
        // change the upper bits of the hash too.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// The check line is searched for from the end, since a file name may itself contain the key.
std::optional<Journal> decodeJournalOfBefore(std::string_view text, JournalDetail detail)
{
    // The check line is compared as it was written, so that no other spelling of it passes.
    const std::size_t checked = text.rfind(checkKey);
    if (checked == std::string_view::npos)
        return std::nullopt;
    // These digits have no leading zeros: 0x1f is "1f" here, where checkLine would pad it to
    // sixteen digits.
    char digits[24];
    const auto digitsEnd = std::to_chars(digits, digits + sizeof digits,
                                         checkValueOfBefore(text.substr(0, checked)), 16)
                               .ptr;
    if (text.substr(checked) != std::string(checkKey) + std::string(digits, digitsEnd) + "\n")
        return std::nullopt;
    Journal journal;
    Reader reader(text.substr(0, checked));
    reader.literal(firstLineOfBefore);
    reader.literal("folder ");
    journal.folder.path = reader.name();
    reader.literal("\ndevice ");
    journal.folder.device = reader.number<std::uint64_t>();
    reader.literal("\ninode ");
    journal.folder.inode = reader.number<std::uint64_t>();
    reader.literal("\ncase ");
    journal.lowerCase = reader.skip("lower");
    if (!journal.lowerCase)
        reader.literal("upper");
    reader.literal("\nfiles ");
    const auto count = reader.number<std::uint64_t>();
    reader.literal("\n");
    // Each entry takes at least eight bytes, so a count beyond that is damage, not a size.
    if (!reader.ok() || count > text.size() / 8 || !isFolderPath(journal.folder.path))
        return std::nullopt;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::string_view oldName = reader.name();
        reader.literal(" ");
        const std::string_view newName = reader.name();
        reader.literal("\n");
        if (!reader.ok() || !isFileName(oldName) || !isFileName(newName))
            return std::nullopt;
        // Every entry is read and checked in either case; the detail only decides which ones are
        // kept.
        if (detail == JournalDetail::Whole || oldName.size() >= shortestCutOldName)
            journal.entries.push_back(
                {std::string(oldName), std::string(newName), Journal::Outcome::Planned, {}});
    }
    if (!reader.atEnd())
        return std::nullopt;
    return journal;
}

} // namespace

// The count goes into the header at once, so as many calls of addEntry must follow before
// endEntries. With another number of entries the text would not decode.
JournalText::JournalText(const Journal& header, std::size_t entryCount, std::size_t namesBytes)
    : text_(firstLine)
{
    // Each entry's numbers and separators take at most about 90 bytes.
    text_.reserve(namesBytes + entryCount * 90 + header.folder.path.size() +
                  header.folder.within.size() + 256);
    appendFolder(text_, header.folder);
    text_ += "started ";
    appendSigned(text_, header.started);
    text_ += header.lowerCase ? "\ncase lower\n" : "\ncase upper\n";
    text_ += header.identityKind == platform::IdentityKind::Inode ? "identity inode\nfiles "
                                                                  : "identity content\nfiles ";
    appendNumber(text_, entryCount);
    text_ += '\n';
}

// The 0 for the bytes of the names only makes the reserve smaller; the text grows as the names are
// added.
JournalText::JournalText(const Journal& journal) : JournalText(journal, journal.entries.size(), 0)
{
    for (const Journal::Entry& entry : journal.entries)
        addEntry(entry.oldName, entry.identity);
    endEntries(journal.pending);
}

// The numbers go to a buffer of the entry's own first, then to the text with the name.
void JournalText::addEntry(std::string_view oldName, const platform::FileIdentity& identity)
{
    char numbers[5 * 24];
    char* const end = numbers + sizeof numbers;
    char* at = numbers;
    // Each number and its blank fit in its 24 bytes, the blank's room kept apart. The identity's
    // numbers are written in hex, which is quicker to write and shorter.
    const auto number = [&](auto value, int base) {
        at = std::to_chars(at, end - 1, value, base).ptr;
        *at++ = ' ';
    };
    // Inode 255, size 4096, both times 0 and the name "A b" give "ff 0 1000 0 3 A b". A negative
    // time keeps its minus sign before the hex digits. The new name is not written, because the
    // decoder derives it from the old one and the case line.
    number(identity.inode, 16);
    number(identity.born, 16);
    number(identity.size, 16);
    number(identity.modified, 16);
    number(oldName.size(), 10);
    text_.append(numbers, static_cast<std::size_t>(at - numbers));
    text_.append(oldName);
    text_ += '\n';
}

void JournalText::endEntries(const std::vector<Journal::Pending>& pending)
{
    text_ += "pending ";
    appendNumber(text_, pending.size());
    text_ += '\n';
    for (const Journal::Pending& one : pending) {
        appendPendingFolder(text_, one.folder);
        text_ += ' ';
        appendName(text_, one.oldName);
        text_ += '\n';
    }
    // The value is worked out before the line is appended, so it covers everything up to here. Any
    // text added to the journal before this point is covered, and none may be added between this
    // line and the outcomes.
    text_ += checkLine(checkValue(text_));
}

std::string encodeOutcomes(std::string_view journalText,
                           const std::vector<Journal::Outcome>& outcomes)
{
    std::string trailer = "outcomes";
    // Equal neighbours share one group of a letter and a count: ten renamed files followed by two
    // kept ones take two groups, with the counts 10 and 2.
    for (std::size_t i = 0; i < outcomes.size();) {
        std::size_t run = 1;
        while (i + run < outcomes.size() && outcomes[i + run] == outcomes[i])
            ++run;
        trailer += ' ';
        trailer += static_cast<char>(outcomes[i]);
        appendNumber(trailer, run);
        i += run;
    }
    trailer += '\n';
    // The journal text must end in its own check line, with no trailer yet. Taking that line into
    // the trailer's check ties the outcomes to this one journal without hashing all of it again.
    const std::string_view journalCheck = journalText.substr(journalText.size() - checkLength);
    trailer += checkLine(checkValue(std::string(journalCheck) + trailer));
    return trailer;
}

std::string encodeJournal(const Journal& journal)
{
    std::string text = JournalText(journal).text();
    std::vector<Journal::Outcome> outcomes;
    for (const Journal::Entry& entry : journal.entries)
        outcomes.push_back(entry.outcome);
    // While every entry is still planned, the text ends at the journal's check line, as it does
    // before the first rename.
    if (std::any_of(outcomes.begin(), outcomes.end(),
                    [](Journal::Outcome outcome) { return outcome != Journal::Outcome::Planned; }))
        text += encodeOutcomes(text, outcomes);
    return text;
}

namespace {

// The outcomes of the trailer after the journal's check line, where it checks and fits.
std::optional<std::vector<Journal::Outcome>>
decodeOutcomes(std::string_view journalCheck, std::string_view trailer, std::size_t count)
{
    // Tested first, because the subtraction below would wrap around on a shorter trailer.
    if (trailer.size() < checkLength)
        return std::nullopt;
    const std::string_view body = trailer.substr(0, trailer.size() - checkLength);
    if (trailer.substr(body.size()) !=
        checkLine(checkValue(std::string(journalCheck) + std::string(body))))
        return std::nullopt;
    Reader reader(body);
    reader.literal("outcomes");
    std::vector<Journal::Outcome> outcomes;
    outcomes.reserve(count);
    // A missing blank ends the loop without failing the reader; the line break must then follow.
    while (reader.ok() && reader.skip(" ")) {
        const char outcome = reader.character();
        const auto run = reader.number<std::uint64_t>();
        // The list never holds more than count outcomes, so the subtraction cannot wrap. With 10
        // of 12 filled, a run of 3 is refused before it can make the list grow.
        if (!reader.ok() || !isOutcome(outcome) || run > count - outcomes.size())
            return std::nullopt;
        outcomes.insert(outcomes.end(), run, static_cast<Journal::Outcome>(outcome));
    }
    reader.literal("\n");
    if (!reader.ok() || !reader.atEnd() || outcomes.size() != count)
        return std::nullopt;
    return outcomes;
}

} // namespace

std::optional<Journal> decodeJournal(std::string_view text, JournalDetail detail)
{
    if (text.starts_with(firstLineOfBefore))
        return decodeJournalOfBefore(text, detail);
    Journal journal;
    // The check line can be found only by reading up to it, as a trailer may follow. The fields
    // are thus read before they are verified, and each count and name has to be tested on its own.
    Reader reader(text);
    reader.literal(firstLine);
    journal.folder = readFolder(reader);
    reader.literal("started ");
    journal.started = reader.number<std::int64_t>();
    reader.literal("\ncase ");
    journal.lowerCase = reader.skip("lower");
    if (!journal.lowerCase)
        reader.literal("upper");
    reader.literal("\nidentity ");
    // Anything but "content" is taken as inode at first, and the word "inode" is then required, so
    // an unknown kind fails the reader.
    journal.identityKind =
        reader.skip("content") ? platform::IdentityKind::Content : platform::IdentityKind::Inode;
    if (journal.identityKind == platform::IdentityKind::Inode)
        reader.literal("inode");
    reader.literal("\nfiles ");
    const auto count = reader.number<std::uint64_t>();
    reader.literal("\n");
    // Each entry takes at least twelve bytes, so a count beyond that is damage, not a size.
    if (!reader.ok() || count > text.size() / 12)
        return std::nullopt;
    const bool whole = detail == JournalDetail::Whole;
    if (whole)
        journal.entries.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        Journal::Entry entry;
        entry.identity.inode = reader.number<std::uint64_t>(16);
        reader.literal(" ");
        entry.identity.born = reader.number<std::int64_t>(16);
        reader.literal(" ");
        entry.identity.size = reader.number<std::uint64_t>(16);
        reader.literal(" ");
        entry.identity.modified = reader.number<std::int64_t>(16);
        reader.literal(" ");
        const std::string_view oldName = reader.name();
        reader.literal("\n");
        if (!reader.ok() || !isFileName(oldName))
            return std::nullopt;
        // Short names are skipped only after they were read and checked, so the reader stands at
        // the next entry either way.
        if (!whole && oldName.size() < shortestCutOldName)
            continue;
        entry.oldName = oldName;
        entry.newName = journal.lowerCase ? lowerCaseName(oldName) : upperCaseName(oldName);
        journal.entries.push_back(std::move(entry));
    }
    reader.literal("pending ");
    const auto pendingCount = reader.number<std::uint64_t>();
    reader.literal("\n");
    // The count is held against the size of the text before it sizes the vector.
    if (!reader.ok() || pendingCount > text.size() / 12)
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
    const std::size_t checked = reader.offset(text);
    // The length is tested first, so that the comparison sees a whole check line. The value covers
    // everything from the first byte up to that line.
    if (!reader.ok() || text.size() - checked < checkLength ||
        text.substr(checked, checkLength) != checkLine(checkValue(text.substr(0, checked))))
        return std::nullopt;
    const std::string_view trailer = text.substr(checked + checkLength);
    // With only the long names kept, the entries no longer match the outcomes by position, so the
    // trailer is left unread.
    if (trailer.empty() || !whole)
        return journal;
    // A trailer cut short or damaged leaves the outcomes as they were, and the journal is still
    // returned. Here every entry was kept, so count equals the number of entries and the indexes
    // agree.
    if (const auto outcomes = decodeOutcomes(text.substr(checked, checkLength), trailer, count)) {
        for (std::size_t i = 0; i < journal.entries.size(); ++i)
            journal.entries[i].outcome = (*outcomes)[i];
    }
    return journal;
}

} // namespace conversion
