#include "browse/FileListing.h"
#include "browse/ListingAgain.h"
#include "conversion/CaseMapping.h"
#include "tests/support/Folder.h"

#include <cerrno>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

using Names = std::vector<std::string>;

namespace {

// Renames within the folder as a run or another program would; fails the test where refused.
void renameIn(const testsupport::TemporaryFolder& folder, const std::string& from,
              const std::string& to)
{
    ASSERT_EQ(std::rename(folder.at(from).c_str(), folder.at(to).c_str()), 0) << from;
}

// What the run does: every listed name in the list's order to its lower case, never over
// another file.
void lowerEveryName(const testsupport::TemporaryFolder& folder, const Names& listed)
{
    for (const std::string& name : listed) {
        const std::string lower = conversion::lowerCaseName(name);
        if (lower != name && access(folder.at(lower).c_str(), F_OK) != 0)
            renameIn(folder, name, lower);
    }
}

// Many names in a scrambled order of making, some of them in other scripts, so that the folder
// does not give them back in the list's order.
Names manyNames()
{
    Names names;
    for (int i = 0; i < 300; ++i) {
        const int n = (i * 7919) % 300;
        names.push_back((n % 3 == 0   ? "Photo " + std::to_string(n) + ".JPG"
                         : n % 3 == 1 ? "\xc3\x84RGER " + std::to_string(n) + ".Txt"
                                      : "notes " + std::to_string(n) + ".txt"));
    }
    return names;
}

struct Case {
    const char* what;
    Names made;
    // What happened in the folder since its listing of before was read.
    std::function<void(const testsupport::TemporaryFolder&, const Names& listed)> since;
};

} // namespace

// Whatever happened in the folder, the listing read again is the one a fresh read gives.
TEST(ListingAgain, GivesWhatAFreshReadGives)
{
    const Case cases[] = {
        {"nothing changed", {"b.txt", "A.TXT", "c"}, [](auto&, auto&) {}},
        {"every name in lower case", manyNames(), lowerEveryName},
        {"a file made during the run", manyNames(),
         [](auto& folder, auto& listed) {
             lowerEveryName(folder, listed);
             folder.makeFile("Photo 150.5.JPG");
         }},
        {"a file removed during the run", manyNames(),
         [](auto& folder, auto& listed) {
             lowerEveryName(folder, listed);
             ASSERT_EQ(std::remove(folder.at("notes 2.txt").c_str()), 0);
         }},
        {"a file renamed by another during the run", manyNames(),
         [](auto& folder, auto& listed) {
             lowerEveryName(folder, listed);
             renameIn(folder, "photo 3.jpg", "zz last.jpg");
         }},
        {"a name taken in other case by another file",
         {"Report.TXT", "other.txt"},
         [](auto& folder, auto&) { folder.makeFile("report.txt"); }},
        {"names that differ only in case, one lowered",
         {"Ab.txt", "aB.txt", "AB.TXT", "b.txt"},
         [](auto& folder, auto&) { renameIn(folder, "Ab.txt", "ab.txt"); }},
        {"names that differ only in case, swapped",
         {"Ab.txt", "aB.txt", "c.txt"},
         [](auto& folder, auto&) {
             renameIn(folder, "Ab.txt", "swap");
             renameIn(folder, "aB.txt", "Ab.txt");
             renameIn(folder, "swap", "aB.txt");
         }},
        {"an empty folder that gained files",
         {},
         [](auto& folder, auto&) {
             folder.makeFile("New.txt");
             folder.makeFile(".hidden");
             folder.makeFolder("Sub");
         }},
        {"every file gone",
         {"a.txt", "B.txt"},
         [](auto& folder, auto&) {
             ASSERT_EQ(std::remove(folder.at("a.txt").c_str()), 0);
             ASSERT_EQ(std::remove(folder.at("B.txt").c_str()), 0);
         }},
    };
    const browse::NameOrder order(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        const testsupport::TemporaryFolder folder{"lettrix-listing"};
        for (const std::string& name : row.made)
            folder.makeFile(name);
        browse::ListedFiles listed = browse::readListedFiles(folder.path(), order).value();
        row.since(folder, listed.names);

        ASSERT_TRUE(browse::readListedFilesAgain(folder.path(), order, listed));
        const browse::ListedFiles fresh = browse::readListedFiles(folder.path(), order).value();
        EXPECT_EQ(listed.names, fresh.names);
        EXPECT_EQ(listed.inodes, fresh.inodes);
    }
}

// Where the locale's order sees letter case (a Turkish I is not an i), names whose case
// changed can change places.
TEST(ListingAgain, SortsAnewWhereTheLocaleOrdersByCase)
{
    const browse::NameOrder order{QLocale(QLocale::Turkish)};
    if (!order.less("Iz.txt", "ia.txt") || !order.less("ia.txt", "iz.txt"))
        GTEST_SKIP() << "this system's Turkish collation does not tell I from i";
    const testsupport::TemporaryFolder folder{"lettrix-listing"};
    for (const char* name : {"Iz.txt", "ia.txt", "b.txt"})
        folder.makeFile(name);
    browse::ListedFiles listed = browse::readListedFiles(folder.path(), order).value();
    ASSERT_EQ(listed.names, (Names{"b.txt", "Iz.txt", "ia.txt"}));
    lowerEveryName(folder, listed.names);

    ASSERT_TRUE(browse::readListedFilesAgain(folder.path(), order, listed));
    const browse::ListedFiles fresh = browse::readListedFiles(folder.path(), order).value();
    EXPECT_EQ(listed.names, (Names{"b.txt", "ia.txt", "iz.txt"}));
    EXPECT_EQ(listed.inodes, fresh.inodes);
}

TEST(ListingAgain, AFolderThatIsGoneGivesItsError)
{
    std::string gone;
    {
        const testsupport::TemporaryFolder folder{"lettrix-listing"};
        gone = folder.path();
    }
    browse::ListedFiles listed{{"a.txt"}, {1}};
    const auto read =
        browse::readListedFilesAgain(gone, browse::NameOrder(QLocale(QLocale::English)), listed);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), ENOENT);
}
