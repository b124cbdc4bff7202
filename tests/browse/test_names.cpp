#include "browse/FileListing.h"
#include "browse/FolderPaths.h"
#include "browse/NameOrder.h"

#include <gtest/gtest.h>

using namespace browse;
using Names = std::vector<std::string>;

TEST(NameOrder, IgnoresCaseAndBreaksTiesByBytes)
{
    const NameOrder order(QLocale(QLocale::English, QLocale::UnitedStates));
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
        for (std::size_t i = 1; i < names.size(); ++i)
            EXPECT_TRUE(order.less(names[i - 1], names[i])) << names[i - 1] << " " << names[i];
        // Case never decides before the letters do, the C locale included.
        const auto position = [&](const char* name) {
            return std::find(names.begin(), names.end(), name) - names.begin();
        };
        EXPECT_LT(position("apfel"), position("B"));
        EXPECT_LT(position("B"), position("Zebra"));
    }
}

TEST(NameOrder, FollowsTheLocale)
{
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
    EXPECT_TRUE(isWithinIgnoringCase("/Media/Stick/x", "/media/stick"));
    EXPECT_TRUE(isWithinIgnoringCase("/media/stick", "/media/stick"));
    EXPECT_TRUE(isWithinIgnoringCase("/anything", ""));
    EXPECT_FALSE(isWithinIgnoringCase("/media/sticky", "/media/stick"));
    EXPECT_FALSE(isWithinIgnoringCase("/media", "/media/stick"));
}

TEST(FileFilter, OrdinaryFilesAndShownFolders)
{
    using platform::EntryKind;
    EXPECT_TRUE(isListedFile("Annual Report.Doc", EntryKind::RegularFile));
    EXPECT_FALSE(isListedFile(".profile", EntryKind::RegularFile));
    EXPECT_FALSE(isListedFile("dir", EntryKind::Directory));
    EXPECT_FALSE(isListedFile("fifo", EntryKind::Other));
    EXPECT_TRUE(isShownFolder("Docs", EntryKind::Directory));
    EXPECT_FALSE(isShownFolder(".cache", EntryKind::Directory));
    EXPECT_FALSE(isShownFolder("file", EntryKind::RegularFile));
}
