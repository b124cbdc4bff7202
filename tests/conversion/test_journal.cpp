#include "conversion/Journal.h"

#include <gtest/gtest.h>

namespace {

using conversion::decodeJournal;
using conversion::encodeJournal;
using conversion::Journal;

Journal sample()
{
    Journal journal;
    journal.folder = "/home/ana/My Photos";
    journal.device = 2049;
    journal.inode = 1234567;
    journal.lowerCase = true;
    journal.entries = {{"README.TXT", "readme.txt"}, {"Photo 01.JPG", "photo 01.jpg"}};
    return journal;
}

// Names are bytes: blanks, no UTF-8, the longest a name can be, a line break, digits first.
TEST(Journal, HoldsEveryNameByteForByte)
{
    const std::string longest = "Long_0001_" + std::string(241, 'X') + ".JPG";
    Journal journal = sample();
    journal.folder = "/media/ana/CARD\nTWO/DCIM";
    journal.lowerCase = false;
    journal.device = UINT64_MAX;
    journal.entries = {{"a b  c.txt", "A B  C.TXT"},
                       {"caf\xe9 \xff\xfe.txt", "CAF\xe9 \xff\xfe.TXT"},
                       {longest, "LONG_0001_" + std::string(241, 'X') + ".JPG"},
                       {"two\nlines.txt", "TWO\nLINES.TXT"},
                       {"12 3.txt", "12 3.TXT"},
                       {" lead", " LEAD"}};
    for (const Journal& one : {journal, sample(), Journal{}}) {
        const auto decoded = decodeJournal(encodeJournal(one));
        ASSERT_TRUE(decoded) << encodeJournal(one);
        EXPECT_EQ(*decoded, one);
    }
}

// Any byte changed, or the file cut anywhere, and the journal is refused whole.
TEST(Journal, RefusesEveryChangedByteAndEveryCut)
{
    const std::string text = encodeJournal(sample());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string changed = text;
        changed[i] = static_cast<char>(changed[i] ^ 0x20);
        EXPECT_FALSE(decodeJournal(changed)) << "byte " << i;
        EXPECT_FALSE(decodeJournal(text.substr(0, i))) << "cut at " << i;
    }
    EXPECT_FALSE(decodeJournal(text + "\n"));
}

// A journal with a right check value but a name that would lead out of its folder.
TEST(Journal, RefusesANameThatIsNotOnePathComponent)
{
    for (const std::string& bad :
         std::vector<std::string>{"", ".", "..", "../etc/passwd", "a/b", std::string("a\0b", 3),
                                  std::string(256, 'n')}) {
        Journal journal = sample();
        journal.entries.push_back({bad, "x"});
        EXPECT_FALSE(decodeJournal(encodeJournal(journal))) << bad;
        journal.entries.back() = {"x", bad};
        EXPECT_FALSE(decodeJournal(encodeJournal(journal))) << bad;
    }
    Journal relative = sample();
    relative.folder = "home/ana";
    EXPECT_FALSE(decodeJournal(encodeJournal(relative)));
}

} // namespace
