#include "conversion/Journal.h"
#include "tests/support/JournalOfBefore.h"

#include <gtest/gtest.h>

namespace {

using conversion::decodeJournal;
using conversion::encodeJournal;
using conversion::Journal;
using conversion::JournalText;
using Outcome = conversion::Journal::Outcome;

Journal::Entry entry(const std::string& oldName, const std::string& newName,
                     Outcome outcome = Outcome::Planned, platform::FileIdentity identity = {})
{
    return {oldName, newName, outcome, identity};
}

Journal sample()
{
    Journal journal;
    journal.folder = {"/home/ana/My Photos", 2049, 1234567, {}, {}};
    journal.started = 1700000000000000001;
    journal.lowerCase = true;
    journal.entries = {
        entry("README.TXT", "readme.txt", Outcome::Renamed, {12, 1700000000123456789, 4, 5}),
        entry("Photo 01.JPG", "photo 01.jpg", Outcome::Kept, {13, 0, 1 << 20, -7})};
    return journal;
}

// Names are bytes: blanks, no UTF-8, the longest a name can be, a line break, digits first;
// the card's folder by its volume, times before 1970, and the names carried for other folders.
TEST(Journal, HoldsEveryFieldByteForByte)
{
    const std::string longest = "Long_0001_" + std::string(241, 'X') + ".JPG";
    Journal journal = sample();
    journal.folder = {"/media/ana/CARD\nTWO/DCIM", UINT64_MAX, 3, "4A3B-1C2D", "/DCIM"};
    journal.lowerCase = false;
    journal.identityKind = platform::IdentityKind::Content;
    journal.started = -1;
    journal.entries = {entry("a b  c.txt", "A B  C.TXT"),
                       entry("caf\xe9 \xff\xfe.txt", "CAF\xe9 \xff\xfe.TXT", Outcome::Renamed,
                             {UINT64_MAX, INT64_MIN, UINT64_MAX, INT64_MAX}),
                       entry(longest, "LONG_0001_" + std::string(241, 'X') + ".JPG", Outcome::Kept),
                       entry("two\nlines.txt", "TWO\nLINES.TXT"),
                       entry("12 3.txt", "12 3.TXT"),
                       entry(" lead", " LEAD")};
    journal.pending = {{{"/media/old card", 7, 8, "", ""}, longest},
                       {{"/media/x", 0, 0, "1111-2222", "/"}, "lead "}};
    for (const Journal& one : {journal, sample(), Journal{}}) {
        const auto decoded = decodeJournal(encodeJournal(one));
        ASSERT_TRUE(decoded) << encodeJournal(one);
        EXPECT_EQ(*decoded, one);
    }
}

// The outcomes come after the run as a trailer. One cut short by a kill, changed, or written
// for another journal leaves every rename planned: never an outcome that was not recorded.
TEST(Journal, TheTrailerGivesTheOutcomesOnlyWhereItIsWhole)
{
    Journal planned = sample();
    for (Journal::Entry& one : planned.entries)
        one.outcome = Outcome::Planned;
    const std::string text = JournalText(planned).text();
    EXPECT_EQ(decodeJournal(text), planned);
    const std::string trailer = conversion::encodeOutcomes(text, {Outcome::Renamed, Outcome::Kept});
    EXPECT_EQ(decodeJournal(text + trailer), sample());
    EXPECT_EQ(text + trailer, encodeJournal(sample()));
    for (std::size_t i = 0; i < trailer.size(); ++i) {
        std::string changed = trailer;
        changed[i] = static_cast<char>(changed[i] ^ 0x20);
        EXPECT_EQ(decodeJournal(text + changed), planned) << "byte " << i;
        EXPECT_EQ(decodeJournal(text + trailer.substr(0, i)), planned) << "cut at " << i;
    }
    Journal other = planned;
    other.started += 1;
    const std::string otherText = JournalText(other).text();
    EXPECT_EQ(decodeJournal(otherText + trailer), other);
    EXPECT_EQ(decodeJournal(text + conversion::encodeOutcomes(text, {Outcome::Renamed})), planned);
}

// Any byte changed, or the file cut anywhere, and the journal is refused whole.
TEST(Journal, RefusesEveryChangedByteAndEveryCut)
{
    Journal journal = sample();
    journal.pending = {{{"/x", 1, 2, "", ""}, "Long"}};
    const std::string text = JournalText(journal).text();
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string changed = text;
        changed[i] = static_cast<char>(changed[i] ^ 0x20);
        EXPECT_FALSE(decodeJournal(changed)) << "byte " << i;
        EXPECT_FALSE(decodeJournal(text.substr(0, i))) << "cut at " << i;
    }
    // What follows the check value is the outcomes' trailer, or what a kill left of it.
    ASSERT_TRUE(decodeJournal(text));
    EXPECT_EQ(decodeJournal(text + "\n"), decodeJournal(text));
}

// A journal that the version before wrote is read, so that an update loses none of the names it
// alone holds: every rename planned, no identity to tell its files by, a changed byte refused.
TEST(Journal, ReadsTheJournalOfTheVersionBefore)
{
    Journal before;
    before.folder = {"/media/ana/CARD\nTWO", 2049, 7, {}, {}};
    before.lowerCase = false;
    const std::string longName = "long_" + std::string(240, 'x') + ".jpg";
    before.entries = {entry("a b.txt", "A B.TXT"),
                      entry(longName, "LONG_" + std::string(240, 'X') + ".JPG")};
    const std::string text = testsupport::journalOfBefore(before);
    EXPECT_EQ(decodeJournal(text), before);
    Journal longNamesOnly = before;
    longNamesOnly.entries.erase(longNamesOnly.entries.begin());
    EXPECT_EQ(decodeJournal(text, conversion::JournalDetail::LongNamesOnly), longNamesOnly);
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string changed = text;
        changed[i] = static_cast<char>(changed[i] ^ 0x20);
        EXPECT_FALSE(decodeJournal(changed)) << "byte " << i;
        EXPECT_FALSE(decodeJournal(text.substr(0, i))) << "cut at " << i;
    }
}

// A journal with a right check value but a name that would lead out of its folder.
TEST(Journal, RefusesANameThatIsNotOnePathComponent)
{
    for (const std::string& bad :
         std::vector<std::string>{"", ".", "..", "../etc/passwd", "a/b", std::string("a\0b", 3),
                                  std::string(256, 'n')}) {
        Journal journal = sample();
        journal.entries.push_back(entry(bad, bad));
        EXPECT_FALSE(decodeJournal(encodeJournal(journal))) << bad;
        journal = sample();
        journal.pending.push_back({{"/x", 1, 2, "", ""}, bad});
        EXPECT_FALSE(decodeJournal(encodeJournal(journal))) << bad;
    }
    Journal relative = sample();
    relative.folder.path = "home/ana";
    EXPECT_FALSE(decodeJournal(encodeJournal(relative)));
}

} // namespace
