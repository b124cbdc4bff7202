/*
 * Puts names in a case-insensitive locale order and tells whether two names differ only in letter
 * case. Construction sets up a collator and takes a table of letter ranks for its locale from a
 * cache shared by the process. A name goes through the table only where the table has been proved
 * against the collator and the name is wholly printable ASCII; otherwise it is decoded and
 * collated, so both ways must give the same order. Sorting first works out where each name goes
 * and then moves the items, which lets a second list follow the names.
 */
#include "browse/NameOrder.h"

#include "platform/system/AsciiCase.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

namespace browse {

namespace {

// Borrows the bytes without copying them, so the result must not outlive the memory behind name.
QByteArray rawBytes(std::string_view name)
{
    return QByteArray::fromRawData(name.data(), static_cast<qsizetype>(name.size()));
}

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

QString decodedName(std::string_view name)
{
    return QFile::decodeName(rawBytes(name));
}

namespace {

constexpr char firstPrintable = 0x20;
constexpr char lastPrintable = 0x7e;

} // namespace

NameOrder::NameOrder(const QLocale& locale) : collator_(locale)
{
    // Case sensitivity is set before the ranks are taken, because they are worked out from this
    // collator's comparisons. The cache key holds the locale only, so every collator passed to it
    // has to ignore case.
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
    ranks_ = ranksFor(collator_);
}

// Working the table out takes a few thousand comparisons, so it is done once per locale.
NameOrder::Ranks NameOrder::ranksFor(const QCollator& collator)
{
    static std::mutex guard;
    static std::map<QString, Ranks> known;
    // The lock is held while a missing table is worked out, so threads asking for the same locale
    // wait for one result; each caller then gets its own copy.
    const std::lock_guard<std::mutex> lock(guard);
    const QString locale = collator.locale().name() + u'/' + collator.locale().bcp47Name();
    auto found = known.find(locale);
    if (found == known.end())
        found = known.emplace(locale, rankLetters(collator)).first;
    return found->second;
}

NameOrder::Ranks NameOrder::rankLetters(const QCollator& collator)
{
    const auto letter = [](char c) { return QString(QLatin1Char(c)); };
    std::vector<char> letters;
    for (char c = firstPrintable; c <= lastPrintable; ++c)
        letters.push_back(c);
    // Letters that compare equal end up side by side, which lets the loop below find a group by
    // looking only at the neighbour before.
    std::stable_sort(letters.begin(), letters.end(),
                     [&](char a, char b) { return collator.compare(letter(a), letter(b)) < 0; });
    Ranks ranks;
    std::uint8_t rank = 0;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        // The rank rises only where a letter differs from the one before it. If a and A compare
        // equal they share one rank; the first group gets 1, and 95 letters at most fit easily in
        // a byte.
        if (i == 0 || collator.compare(letter(letters[i - 1]), letter(letters[i])) != 0)
            ++rank;
        ranks.rank[static_cast<unsigned char>(letters[i])] = rank;
    }
    // The table holds when it orders every name of two letters as the collator does; letter
    // pairs that sort as one letter, or letters that sort as two, show there.
    std::vector<QString> pairs;
    for (char a = firstPrintable; a <= lastPrintable; ++a)
        for (char b = firstPrintable; b <= lastPrintable; ++b)
            pairs.push_back(letter(a) + QLatin1Char(b));
    std::sort(pairs.begin(), pairs.end(),
              [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    for (std::size_t i = 1; i < pairs.size(); ++i) {
        const QByteArray a = pairs[i - 1].toLatin1();
        const QByteArray b = pairs[i].toLatin1();
        const int expected = collator.compare(pairs[i - 1], pairs[i]);
        const int actual = compareByRanks(ranks, std::string_view(a.constData(), 2),
                                          std::string_view(b.constData(), 2));
        // The pairs are in collator order, so expected is never positive. The ranks must tie
        // exactly where the collator ties and must never go down; checking neighbours covers all
        // pairs. On a mismatch hold stays false, and every name is then left to the collator.
        if ((expected == 0) != (actual == 0) || actual > 0)
            return ranks;
    }
    ranks.hold = true;
    return ranks;
}

bool NameOrder::isPlainAscii(std::string_view name) const
{
    return ranks_.hold && std::all_of(name.begin(), name.end(), [](char c) {
               return c >= firstPrintable && c <= lastPrintable;
           });
}

// Both names must be printable ASCII, since the table has 128 entries and only the printable ones
// are ranked. The first differing rank decides; otherwise the shorter name comes first, as ab
// before abc.
int NameOrder::compareByRanks(const Ranks& ranks, std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int left = ranks.rank[static_cast<unsigned char>(a[i])];
        const int right = ranks.rank[static_cast<unsigned char>(b[i])];
        if (left != right)
            return left - right;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int NameOrder::compare(std::string_view a, std::string_view b) const
{
    if (isPlainAscii(a) && isPlainAscii(b))
        return compareByRanks(ranks_, a, b);
    return collator_.compare(decodedName(a), decodedName(b));
}

bool NameOrder::less(std::string_view a, std::string_view b) const
{
    const int order = compare(a, b);
    // If a.txt and A.TXT compare equal, A.TXT comes first, as A is byte 0x41 and a is 0x61.
    return order != 0 ? order < 0 : a < b;
}

// Element i of the result is the old place of the name that belongs at i: b, a gives 1, 0. An
// empty result means nothing has to move.
std::vector<std::uint32_t> NameOrder::sortedPlaces(const std::vector<std::string>& names) const
{
    if (names.size() < 2)
        return {};
    // Each name is prepared once, not at every comparison: plain ASCII names become strings of
    // letter places that compare byte by byte, the others are decoded for the collator.
    struct Entry {
        std::uint32_t place;
        // An offset rather than a view, because keys may reallocate while names are still being
        // added.
        std::uint32_t keyStart;
        std::uint32_t keyLength;
        std::int32_t text; // index into decoded, -1 for a plain ASCII name
    };
    std::string keys;
    std::vector<QString> decoded;
    std::vector<Entry> entries;
    entries.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        const auto place = static_cast<std::uint32_t>(i);
        if (isPlainAscii(name)) {
            entries.push_back({place, static_cast<std::uint32_t>(keys.size()),
                               static_cast<std::uint32_t>(name.size()), -1});
            for (char c : name)
                keys += static_cast<char>(ranks_.rank[static_cast<unsigned char>(c)]);
        } else {
            entries.push_back({place, 0, 0, static_cast<std::int32_t>(decoded.size())});
            decoded.push_back(decodedName(name));
        }
    }
    const auto textOf = [&](const Entry& entry) {
        const std::string& name = names[entry.place];
        // A plain name has no decoded text, so it is widened here only when it meets a name that
        // needs the collator.
        return entry.text >= 0
                   ? decoded[static_cast<std::size_t>(entry.text)]
                   : QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    };
    const auto keyOf = [&keys](const Entry& entry) {
        return std::string_view(keys).substr(entry.keyStart, entry.keyLength);
    };
    const auto before = [&](const Entry& a, const Entry& b) {
        const int order = a.text < 0 && b.text < 0 ? keyOf(a).compare(keyOf(b))
                                                   : collator_.compare(textOf(a), textOf(b));
        return order != 0 ? order < 0 : names[a.place] < names[b.place];
    };
    // A folder read again after a run gives its names in the run's order, which is this one,
    // or on tmpfs in its reverse: a look along them costs less than a sort.
    if (std::is_sorted(entries.begin(), entries.end(), before))
        return {};
    if (std::is_sorted(entries.rbegin(), entries.rend(), before))
        std::reverse(entries.begin(), entries.end());
    else
        std::sort(entries.begin(), entries.end(), before);
    std::vector<std::uint32_t> places;
    places.reserve(entries.size());
    for (const Entry& entry : entries)
        places.push_back(entry.place);
    return places;
}

namespace {

// The places must name each item exactly once, because an item is moved from when its place comes
// up.
template <class T> void putInPlaces(std::vector<T>& items, const std::vector<std::uint32_t>& places)
{
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (const std::uint32_t place : places)
        sorted.push_back(std::move(items[place]));
    items = std::move(sorted);
}

} // namespace

void NameOrder::sort(std::vector<std::string>& names) const
{
    const std::vector<std::uint32_t> places = sortedPlaces(names);
    if (!places.empty())
        putInPlaces(names, places);
}

void NameOrder::sort(std::vector<std::string>& names, std::vector<std::uint64_t>& beside) const
{
    // The places are worked out once, before the names move, and serve both lists; beside must be
    // as long as names.
    const std::vector<std::uint32_t> places = sortedPlaces(names);
    if (places.empty())
        return;
    putInPlaces(names, places);
    putInPlaces(beside, places);
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a == b)
        return true;
    if (isAscii(a) && isAscii(b))
        return platform::equalsIgnoringAsciiCase(a, b);
    // Names that do not decode would all look alike after decoding; only bytes tell them apart.
    const QString left = decodedName(a);
    const QString right = decodedName(b);
    // Encoding the decoded text again must give back the same bytes, or the decoding lost
    // something. Identical undecodable names have already matched above.
    if (QFile::encodeName(left) != rawBytes(a) || QFile::encodeName(right) != rawBytes(b))
        return false;
    return left.compare(right, Qt::CaseInsensitive) == 0;
}

} // namespace browse
