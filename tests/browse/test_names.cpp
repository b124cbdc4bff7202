/*
 * Checks how names are ordered, compared and filtered and how folder paths are put together,
 * almost all of it on plain strings; the inode test alone makes files. NameOrder is tried from
 * three sides: fixed lists, its sort against its own pairwise less, and its sort against a plain
 * QCollator. The order matters beyond the names, since readListedFiles returns inode numbers
 * beside them that have to move along.
 */
#include "browse/FileListing.h"
#include "browse/FolderPaths.h"
#include "browse/NameOrder.h"
#include "tests/support/Folder.h"

#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace browse;
using Names = std::vector<std::string>;

TEST(NameOrder, IgnoresCaseAndBreaksTiesByBytes)
{
    const NameOrder order(QLocale(QLocale::English, QLocale::UnitedStates));
    // A.TXT and a.txt tie when case is ignored, so their bytes decide: A is 0x41 and a is 0x61. b
    // comes before Banana.TXT as its shorter beginning.
    Names names = {"cherry.txt", "Banana.TXT", "apple.txt", "a.txt", "A.TXT", "b"};
    order.sort(names);
    EXPECT_EQ(names, (Names{"A.TXT", "a.txt", "apple.txt", "b", "Banana.TXT", "cherry.txt"}));
    // The same order once the names have changed case.
    Names upper = {"CHERRY.TXT", "BANANA.TXT", "APPLE.TXT"};
    Names lower = {"banana.txt", "cherry.txt", "apple.txt"};
    order.sort(upper);
    order.sort(lower);
    EXPECT_EQ(upper, (Names{"APPLE.TXT", "BANANA.TXT", "CHERRY.TXT"}));
    EXPECT_EQ(lower, (Names{"apple.txt", "banana.txt", "cherry.txt"}));
}

// The sort takes three ways: names already in order, in reverse order (tmpfs after a run), and
// any other; the number beside each name goes along in each.
TEST(NameOrder, TheNumberBesideEachNameMovesWithIt)
{
    const NameOrder order(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Names& input : {Names{"a.txt", "B.txt", "c.txt", "\xc3\xa9t\xc3\xa9", "z"},
                               Names{"z", "\xc3\xa9t\xc3\xa9", "c.txt", "B.txt", "a.txt"},
                               Names{"c.txt", "z", "a.txt", "\xc3\xa9t\xc3\xa9", "B.txt"}}) {
        SCOPED_TRACE(input.front());
        std::map<std::string, std::uint64_t> numberOf;
        std::vector<std::uint64_t> beside;
        // The size before the push gives 1000, 1007, 1014, 1021 and 1028 in input order, so a
        // number left behind in a sort no longer matches the map, which holds the pairs as they
        // started.
        for (const std::string& name : input)
            beside.push_back(numberOf[name] = 1000 + beside.size() * 7);
        Names names = input;
        Names alone = input;
        order.sort(names, beside);
        order.sort(alone);
        EXPECT_EQ(names, alone);
        ASSERT_EQ(beside.size(), names.size());
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(beside[i], numberOf[names[i]]) << names[i];
    }
}

// The run takes each file's inode number from the listing: it must be that file's, links too
// (the link's own, as a look that does not follow it gives).
TEST(FileListing, GivesEachListedNameItsOwnInodeNumber)
{
    testsupport::TemporaryFolder scratch;
    // Made in an order other than the list's, so the numbers have to be sorted along with the
    // names.
    for (const char* name : {"Zeta.TXT", "alpha.txt", "Mid.doc", "beta.JPG"})
        scratch.makeFile(name);
    ASSERT_EQ(::symlink("Mid.doc", scratch.at("link to mid").c_str()), 0);
    const auto listed = readListedFiles(scratch.path(), NameOrder(QLocale(QLocale::English)));
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->names,
              (Names{"alpha.txt", "beta.JPG", "link to mid", "Mid.doc", "Zeta.TXT"}));
    ASSERT_EQ(listed->inodes.size(), listed->names.size());
    for (std::size_t i = 0; i < listed->names.size(); ++i) {
        struct stat status {};
        // lstat looks at the link itself; stat would follow it and give the number of Mid.doc.
        ASSERT_EQ(::lstat(scratch.at(listed->names[i]).c_str(), &status), 0);
        EXPECT_EQ(listed->inodes[i], status.st_ino) << listed->names[i];
    }
}

TEST(NameOrder, SortAndPairwiseComparisonAgreeInEveryLocale)
{
    const Names input = {"Zebra", "\xc3\xa4pfel", "apfel", "Apfel",   "_under",  "file10",
                         "file9", "ch",           "hz",    "bad\xff", "bad\xfe", "B"};
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English), QLocale(QLocale::German),
                                  QLocale(QLocale::Czech)}) {
        SCOPED_TRACE(locale.name().toStdString());
        const NameOrder order(locale);
        Names names = input;
        order.sort(names);
        // Neighbours must be strictly less, so no two of them may tie, not even bad\xff and
        // bad\xfe, which do not decode.
        for (std::size_t i = 1; i < names.size(); ++i)
            EXPECT_TRUE(order.less(names[i - 1], names[i])) << names[i - 1] << " " << names[i];
        // Case never decides before the letters do, the C locale included.
        const auto position = [&](const char* name) {
            return std::find(names.begin(), names.end(), name) - names.begin();
        };
        // By bytes alone both capitals would come before apfel.
        EXPECT_LT(position("apfel"), position("B"));
        EXPECT_LT(position("B"), position("Zebra"));
    }
}

// The order a collator alone gives, ties broken by bytes: what NameOrder must agree with.
static Names collatorOrder(Names names, const QLocale& locale)
{
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        // Text is compared decoded and ties are broken on the raw names, so names that decode
        // alike still get one fixed order.
        const int order = collator.compare(decodedName(a), decodedName(b));
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

TEST(NameOrder, GivesTheCollatorsOwnOrderForAnyMixOfNames)
{
    // Printable ASCII, with the letter pairs some locales sort as one, and a few others.
    Names names;
    // A fixed seed and 32-bit wrapping give the same 600 names on each run, so a failure can be
    // repeated.
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    const std::string pool = " -_.,;!~()[]{}@#$%&+=0123456789aAbBcChHdDzZsSoO";
    for (int i = 0; i < 600; ++i) {
        std::string name;
        // Names of 1 to 6 characters. The shift drops the low 8 bits, which repeat after short
        // periods in a generator of this kind: the lowest one just alternates.
        for (std::uint32_t n = next() % 6 + 1; n > 0; --n)
            name += pool[(next() >> 8) % pool.size()];
        names.push_back(name);
    }
    // The e after \x9f is written \x65, because a plain e would be read as another digit of the
    // hex escape.
    for (const char* other : {"\xc3\xa4pfel", "\xc3\x84RGER", "stra\xc3\x9f\x65", "bad\xff", "ch",
                              "CH", "cz", "aa", "Aa", "dzs", "ll", "\xc3\xa5"})
        names.push_back(other);
    for (const QLocale& locale :
         {QLocale::c(), QLocale(QLocale::English), QLocale(QLocale::German),
          QLocale(QLocale::Czech), QLocale(QLocale::Danish), QLocale(QLocale::Hungarian),
          QLocale(QLocale::Swedish), QLocale(QLocale::Spanish), QLocale(QLocale::Turkish)}) {
        SCOPED_TRACE(locale.name().toStdString());
        Names sorted = names;
        NameOrder(locale).sort(sorted);
        EXPECT_EQ(sorted, collatorOrder(names, locale));
    }
}

TEST(NameOrder, FollowsTheLocale)
{
    // Starts in the order that English reverses and Czech then reverses back, so either sort fails
    // its check if it leaves its input as it was.
    Names names = {"hz", "ch"};
    NameOrder(QLocale(QLocale::English)).sort(names);
    EXPECT_EQ(names, (Names{"ch", "hz"}));
    NameOrder(QLocale(QLocale::Czech)).sort(names); // "ch" is a letter after "h" there
    EXPECT_EQ(names, (Names{"hz", "ch"}));
}

TEST(NameOrder, SameNameIgnoringCase)
{
    struct Row {
        const char* a;
        const char* b;
        bool same;
    };
    const Row rows[] = {
        {"My Docs", "MY DOCS", true},
        {"My Docs", "My Docs", true},
        {"My Docs", "My Doc", false},
        {"\xc3\x84rger", "\xc3\xa4RGER", true}, // Ärger, äRGER
        {"stra\xc3\x9f"
         "e",
         "STRASSE", false},            // no expansion of ß
        {"bad\xff", "BAD\xff", false}, // does not decode: bytes decide
        {"bad\xff", "bad\xff", true},
        {"bad\xff", "bad\xfe", false},
        {"", "", true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(sameNameIgnoringCase(row.a, row.b), row.same) << row.a << " | " << row.b;
}

TEST(FolderPaths, Forms)
{
    // The root is the empty string, so a child is the parent, a slash and the name without a
    // special case: "" and tmp give /tmp. No value at all means the path is not absolute.
    EXPECT_EQ(folderPathOf("/"), "");
    EXPECT_EQ(folderPathOf("//usr///share/"), "/usr/share");
    EXPECT_EQ(folderPathOf("/usr"), "/usr");
    EXPECT_FALSE(folderPathOf("usr/share"));
    EXPECT_FALSE(folderPathOf(""));
    EXPECT_EQ(childFolderPath("", "tmp"), "/tmp");
    EXPECT_EQ(childFolderPath("/tmp", "x"), "/tmp/x");
    EXPECT_EQ(enterablePath(""), "/");
    EXPECT_EQ(enterablePath("/tmp"), "/tmp/");
    EXPECT_EQ(parentFolderPath("/tmp/x"), "/tmp");
    EXPECT_EQ(parentFolderPath("/tmp"), "");
    EXPECT_FALSE(parentFolderPath(""));
    EXPECT_EQ(pathComponents("/a//b/"), (std::vector<std::string_view>{"a", "b"}));
    // The first path is the inner one, and a folder counts as within itself. The match must end at
    // a slash or at the end of the path: /media/sticky begins with the letters of /media/stick but
    // is its neighbour.
    EXPECT_TRUE(isWithinIgnoringCase("/Media/Stick/x", "/media/stick"));
    EXPECT_TRUE(isWithinIgnoringCase("/media/stick", "/media/stick"));
    EXPECT_TRUE(isWithinIgnoringCase("/anything", ""));
    EXPECT_FALSE(isWithinIgnoringCase("/media/sticky", "/media/stick"));
    EXPECT_FALSE(isWithinIgnoringCase("/media", "/media/stick"));
}

TEST(FileFilter, OrdinaryFilesAndShownFolders)
{
    using platform::EntryKind;
    // Name and kind are both passed in and both have to agree: a leading dot keeps out a regular
    // file and a folder alike.
    EXPECT_TRUE(isListedFile("Annual Report.Doc", EntryKind::RegularFile));
    EXPECT_FALSE(isListedFile(".profile", EntryKind::RegularFile));
    EXPECT_FALSE(isListedFile("dir", EntryKind::Directory));
    EXPECT_FALSE(isListedFile("fifo", EntryKind::Other));
    EXPECT_TRUE(isShownFolder("Docs", EntryKind::Directory));
    EXPECT_FALSE(isShownFolder(".cache", EntryKind::Directory));
    EXPECT_FALSE(isShownFolder("file", EntryKind::RegularFile));
}
