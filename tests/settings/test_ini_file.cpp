/*
 * Checks reading and writing of INI text at two levels: free functions that take a file path for
 * each key, and ProfileFile, which gathers changes and writes them at its commit. Each test that
 * touches the disk builds its file in a temporary folder of its own, so no test depends on
 * another. Reads are judged by the value or default they return, writes by the bytes of the whole
 * file, its inode, or the system calls traced during a commit.
 */
#include "platform/system/Exception.h"
#include "settings/IniFile.h"
#include "tests/support/Folder.h"
#include "tests/support/interpose/TracedCalls.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

using namespace settings;
using namespace std::string_literals;

namespace {

// The content is a std::string so that it can hold NUL bytes. The name becomes part of the test's
// name, so it must be unique and made of letters, digits or underscores.
struct ReadCase {
    const char* name;
    std::string content;
    const char* section;
    const char* key;
    std::string expected;
};

class IniRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, FindsTheValueOrGivesTheDefault)
{
    testsupport::TemporaryFolder temp;
    const std::string file = temp.at("a.dat");
    testsupport::writeFile(file, GetParam().content);
    // Every row passes the same default, so "dflt" as the expected value means not found, while
    // the empty string expected by EmptyValue shows that a key without a value still counts as
    // found.
    EXPECT_EQ(readProfileString(file, GetParam().section, GetParam().key, "dflt"),
              GetParam().expected);
}

// NulBytes needs the s suffix on its literals: a plain literal would end at its first NUL. In
// FirstSectionWins, B stands only in the second [main], and the default comes back because
// sections of the same name are not merged.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    ::testing::Values(
        ReadCase{"Plain", "[MAIN]\r\nNormPos=1,2,3,4\r\n", "MAIN", "NormPos", "1,2,3,4"},
        ReadCase{"OtherCase", "[main]\r\nNORMPOS=5\r\n", "MAIN", "NormPos", "5"},
        ReadCase{"Blanks", "  [ MAIN ]  \r\n\t NormPos \t=  120 , 90 \t\r\n", "MAIN", "NormPos",
                 "120 , 90"},
        ReadCase{"LfOnlyAndNoFinalEnd", "[MAIN]\nA=1\nB=2", "MAIN", "B", "2"},
        ReadCase{"MissingKey", "[MAIN]\r\nA=1\r\n", "MAIN", "B", "dflt"},
        ReadCase{"MissingSection", "[OTHER]\r\nA=1\r\n", "MAIN", "A", "dflt"},
        ReadCase{"KeyInOtherSection", "[MAIN]\r\n[OTHER]\r\nA=1\r\n", "MAIN", "A", "dflt"},
        ReadCase{"EmptyValue", "[MAIN]\r\nA=\r\n", "MAIN", "A", ""},
        ReadCase{"FirstKeyWins", "[MAIN]\r\nA=1\r\na=2\r\n", "MAIN", "A", "1"},
        ReadCase{"FirstSectionWins", "[MAIN]\r\nA=1\r\n[main]\r\nA=2\r\nB=3\r\n", "MAIN", "B",
                 "dflt"},
        ReadCase{"CommentIgnored", "[MAIN]\r\n;A=1\r\n#A=2\r\nA=3\r\n", "MAIN", "A", "3"},
        ReadCase{"QuotesKept", "[MAIN]\r\nA=\"x y\"\r\n", "MAIN", "A", "\"x y\""},
        ReadCase{"ValueWithEquals", "[MAIN]\r\nA=b=c\r\n", "MAIN", "A", "b=c"},
        ReadCase{"NulBytes", "[MAIN]\r\nX=\0\0\r\nA=1\0z\r\n"s, "MAIN", "A", "1\0z"s},
        ReadCase{"BeforeFirstSection", "A=1\r\n[MAIN]\r\n", "MAIN", "A", "dflt"},
        ReadCase{"UnclosedHeaderIsNoSection", "[MAIN]\r\n[OTHER\r\nA=1\r\n", "MAIN", "A", "1"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(IniRead, MissingFileOrFolderGivesTheDefault)
{
    testsupport::TemporaryFolder temp;
    EXPECT_EQ(readProfileString(temp.at("none.dat"), "MAIN", "A", "d"), "d");
    // A folder in place of the file gives the default too, not an exception.
    EXPECT_EQ(readProfileString(temp.path(), "MAIN", "A", "d"), "d");
    EXPECT_EQ(readProfileInt(temp.at("none.dat"), "MAIN", "A", 7), 7);
}

TEST(IniRead, IntegersInDecimalOrHexWithTheDefaultForTheRest)
{
    // An empty optional marks text that is no integer. Hex may fill all 32 bits and is then taken
    // as signed, so 0xFFFFFFFF is -1, while decimal stops at 2147483647; 0x100000000 needs a 33rd
    // bit and is refused.
    struct {
        const char* text;
        std::optional<int> value;
    } const cases[] = {
        {"96", 96},
        {"-5", -5},
        {"+5", 5},
        {"0x60", 96},
        {"0X1f", 31},
        {"0xFFFFFFFF", -1},
        {"-0x10", -16},
        {"", {}},
        {"12abc", {}},
        {"0x", {}},
        {"0xG", {}},
        {"1.5", {}},
        {"2147483647", 2147483647},
        {"2147483648", {}},
        {"0x100000000", {}},
        {"--1", {}},
        {"+-1", {}},
        {" 1", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseProfileInt(c.text), c.value) << c.text;
    // The decimal parser refuses the hex prefix that parseProfileInt accepts.
    EXPECT_EQ(parseDecimal("0x10"), std::nullopt);
    EXPECT_EQ(parseDecimal("-12"), -12);

    testsupport::TemporaryFolder temp;
    const std::string file = temp.at("a.dat");
    // The blanks around 0x78 must go before the number is parsed, since " 1" is refused above. The
    // value is then 7 * 16 + 8 = 120, and "junk" falls back to the caller's 3.
    testsupport::writeFile(file, "[MAIN]\r\nPixelsPerInch= 0x78 \r\nFlags=junk\r\n");
    EXPECT_EQ(readProfileInt(file, "main", "pixelsperinch", 96), 120);
    EXPECT_EQ(readProfileInt(file, "MAIN", "Flags", 3), 3);
}

// Both texts are whole files, so a changed line end or a lost comment fails the row as surely as a
// wrong value. The section written to is MAIN in each row.
struct WriteCase {
    const char* name;
    std::string before;
    const char* key;
    const char* value;
    std::string after;
};

class IniWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWrite, ChangesOnlyWhatItMust)
{
    testsupport::TemporaryFolder temp;
    const std::string file = temp.at("a.dat");
    testsupport::writeFile(file, GetParam().before);
    writeProfileString(file, "MAIN", GetParam().key, GetParam().value);
    EXPECT_EQ(testsupport::readFile(file), GetParam().after);
}

// A new key goes after the section's last key, ahead of the blank line and comment that lead to
// the next section. A replaced value leaves everything up to the equals sign alone: "  NORMPOS =
// old " becomes "  NORMPOS =1,2". A last line without an end gets one before anything is added
// after it, but stays without one when only an earlier line changes.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWrite,
    ::testing::Values(WriteCase{"EmptyFile", "", "Flags", "0", "[MAIN]\r\nFlags=0\r\n"},
                      WriteCase{"AddsAtEndOfSection",
                                "[MAIN]\r\nA=1\r\n\r\n; other\r\n[X]\r\nB=2\r\n", "C", "3",
                                "[MAIN]\r\nA=1\r\nC=3\r\n\r\n; other\r\n[X]\r\nB=2\r\n"},
                      WriteCase{"ReplacesInPlaceKeepingKeySpelling",
                                "[main]\r\nA=1\r\n  NORMPOS = old \r\nB=2", "NormPos", "1,2",
                                "[main]\r\nA=1\r\n  NORMPOS =1,2\r\nB=2"},
                      WriteCase{"KeepsLfLines", "[MAIN]\nA=1\n", "A", "2", "[MAIN]\nA=2\n"},
                      WriteCase{"AddsAfterLastLineWithoutEnd", "[MAIN]\r\nA=1", "B", "2",
                                "[MAIN]\r\nA=1\r\nB=2\r\n"},
                      WriteCase{"AppendsSection", "; top\r\n[X]\r\nA=1", "A", "2",
                                "; top\r\n[X]\r\nA=1\r\n[MAIN]\r\nA=2\r\n"},
                      WriteCase{"KeepsJunkAndNul", "\xff\0junk\r\n[MAIN]\r\n\0\0\r\nA=1\r\n"s, "A",
                                "2", "\xff\0junk\r\n[MAIN]\r\n\0\0\r\nA=2\r\n"s},
                      WriteCase{"EmptyValue", "[MAIN]\r\nA=1\r\n", "A", "", "[MAIN]\r\nA=\r\n"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(IniWrite, FailsWithTheFileNameAndChangesNothing)
{
    testsupport::TemporaryFolder temp;
    const std::string file = temp.at("a.dat");
    testsupport::writeFile(file, "[MAIN]\r\nA=1\r\n");
    const std::string missingFolder = temp.at("none/a.dat");
    // Turns the outcome into text, so that a write that wrongly succeeds shows up as "no error" in
    // the comparison.
    auto message = [](const std::function<void()>& write) {
        try {
            write();
        } catch (const platform::Exception& error) {
            return error.message().toStdString();
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { writeProfileString(missingFolder, "MAIN", "A", "1"); }),
              "Unable to write to " + missingFolder);
    // Values that would break the line structure are refused rather than stored.
    EXPECT_EQ(message([&] { writeProfileString(file, "MAIN", "A", "1\r\nB=2"); }),
              "Unable to write to " + file);
    // Stored as it is, this would give the line A=B=1, which reads back as key A with the value
    // B=1.
    EXPECT_EQ(message([&] { writeProfileString(file, "MAIN", "A=B", "1"); }),
              "Unable to write to " + file);
    EXPECT_EQ(message([&] { writeProfileString(file, "MA]IN", "A", "1"); }),
              "Unable to write to " + file);
    EXPECT_EQ(message([&] { writeProfileString(file, "MAIN", "[A", "1"); }),
              "Unable to write to " + file);
    // One check covers all the refused writes above, as each was aimed at this same file.
    EXPECT_EQ(testsupport::readFile(file), "[MAIN]\r\nA=1\r\n");
}

TEST(ProfileFile, ChangesStayInMemoryUntilOneCommitWritesThemAll)
{
    testsupport::TemporaryFolder temp;
    const std::string file = temp.at("a.dat");
    const std::string perKey = temp.at("b.dat");
    const std::string before = "; kept\r\n[main]\r\nA=1\r\n[X]\nB=2";
    testsupport::writeFile(file, before);
    testsupport::writeFile(perKey, before);
    // A is written twice in different case and must end as 6, an existing value is emptied, and
    // both a key and a section are new.
    const std::vector<std::array<const char*, 3>> writes = {{"MAIN", "A", "3"},
                                                            {"MAIN", "C", "4"},
                                                            {"X", "B", ""},
                                                            {"New", "D", "5"},
                                                            {"main", "a", "6"}};

    ProfileFile profile(file);
    for (const auto& [section, key, value] : writes) {
        profile.writeString(section, key, value);
        writeProfileString(perKey, section, key, value);
    }
    // The per-key file has changed with each write by now, while the profile's own file must still
    // hold its first bytes. The reads that follow see the pending values.
    EXPECT_EQ(testsupport::readFile(file), before);
    EXPECT_EQ(profile.readString("MAIN", "A", "d"), "6");
    EXPECT_EQ(profile.readInt("new", "d", 0), 5);
    profile.commit();
    EXPECT_EQ(testsupport::readFile(file), testsupport::readFile(perKey));

    // With nothing written since, or only what the file already holds, a commit leaves the
    // file as it is: the same file, not a copy.
    struct stat committed {};
    ASSERT_EQ(::stat(file.c_str(), &committed), 0);
    profile.commit();
    ProfileFile(file).commit();
    profile.writeString("main", "a", "6");
    profile.commit();
    // Replaying the writes takes A from 6 to 3 and back to 6, so it is the final text that decides
    // whether a commit writes, not whether something was changed on the way.
    ProfileFile again(file);
    for (const auto& [section, key, value] : writes)
        again.writeString(section, key, value);
    again.commit();
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // Replacing the file by a rename would put another inode under its name, so an equal number
    // shows that the commits left it in place.
    EXPECT_EQ(after.st_ino, committed.st_ino);
}

TEST(ProfileFile, AFileThatCannotBeLoadedIsNeverReplaced)
{
    testsupport::TemporaryFolder temp;
    const std::string fifo = temp.at("a.dat");
    // A FIFO exists under the name but has no content to load, and a plain blocking open for
    // reading would wait for a writer.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ProfileFile profile(fifo);
    EXPECT_EQ(profile.readString("MAIN", "A", "d"), "d");
    profile.writeString("MAIN", "A", "1");
    // Reading falls back to the default, but a commit must throw: it would otherwise replace
    // something whose content was never seen.
    EXPECT_THROW(profile.commit(), platform::Exception);
    struct stat info {};
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

} // namespace

// A commit replaces the file with one that was flushed to disk before it took the file's name,
// so that a power loss leaves the old settings or the new ones, never an empty file.
TEST(ProfileFile, ACommitFlushesTheNewFileBeforeItTakesTheName)
{
    const testsupport::TemporaryFolder temp;
    const std::string file = temp.at("lettrix2000.dat");
    testsupport::writeFile(file, "[MAIN]\r\nA=1\r\n");
    ProfileFile profile(file);
    profile.writeString("MAIN", "A", "2");
    // Tracing starts only after the load and the change in memory, so the list holds the calls of
    // the commit alone.
    testsupport::startTracingCalls(file);
    profile.commit();
    const auto calls = testsupport::stopTracingCalls();
    ASSERT_EQ(testsupport::readFile(file), "[MAIN]\r\nA=2\r\n");
    const auto named = std::find_if(calls.begin(), calls.end(), [&](const auto& call) {
        return call.kind == testsupport::TracedCall::Kind::Rename && call.to == file;
    });
    // This must stop the test, because the next check reads through the iterator.
    ASSERT_NE(named, calls.end()) << "no rename gave the file its name";
    // The search ends at the rename, so a later flush does not count, and neither does a flush of
    // some other file.
    EXPECT_TRUE(std::any_of(calls.begin(), named, [&](const auto& call) {
        return call.kind == testsupport::TracedCall::Kind::Flush && call.file == named->file;
    })) << "the new file was not flushed before it took the name";
}
