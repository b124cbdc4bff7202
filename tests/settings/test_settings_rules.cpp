/*
 * Pins down the rules that turn a program path into a settings file name, choose the settings
 * folder, and convert positions, stored entries and booleans to and from text. The inputs are
 * handed in as plain values, so no files or environment have to be set up.
 */
#include "settings/SettingsFileName.h"
#include "settings/SettingsKeys.h"

#include <gtest/gtest.h>

using namespace settings;

// The first dot of the file name and up to three characters after it go, then ".dat" is added. So
// "my.tool.exe" loses ".too" and gives "myl.exe.dat", and "tool.ex" loses just the ".ex" it has.
// The folder comes from the first argument, not from the executable's path.
TEST(SettingsFileName, TakesTheFirstDotAndThreeCharactersOut)
{
    const struct {
        const char* executable;
        const char* file;
    } cases[] = {
        {"/opt/l/lettrix2000.exe", "/opt/l/lettrix2000.dat"},
        {"/opt/l/lettrix2000", "/opt/l/lettrix2000.dat"},
        {"/opt/l/my.tool.exe", "/opt/l/myl.exe.dat"},
        {"/opt/l/tool.ex", "/opt/l/tool.dat"},
        {"/opt/l/.hidden", "/opt/l/den.dat"},
        {"/opt/v1.2/app", "/opt/l/app.dat"}, // dots in the folder do not count
    };
    for (const auto& c : cases)
        EXPECT_EQ(settingsFileName("/opt/l/", c.executable), c.file) << c.executable;
}

// Being the installed folder outweighs being writable by the user. A missing final slash on the
// installed folder or the config folder makes no difference.
TEST(SettingsFolder, BesideACopyInTheUsersOwnFolderElseInTheUsersSettingsFolder)
{
    const struct {
        const char* exeFolder;
        bool exeFolderIsUsers;
        const char* installedBinFolder;
        const char* configHome;
        const char* folder;
    } cases[] = {
        {"/home/u/build/app/", true, "/usr/local/bin/", "/home/u/.config", "/home/u/build/app/"},
        {"/media/u/STICK/", true, "/usr/bin/", "/home/u/.config", "/media/u/STICK/"},
        // Installed: also where the user may write there, as root may.
        {"/usr/local/bin/", true, "/usr/local/bin", "/root/.config", "/root/.config/lettrix2000/"},
        {"/usr/bin/", false, "/usr/bin/", "/home/u/.config", "/home/u/.config/lettrix2000/"},
        // Not the user's to write: another user's folder, a read-only medium.
        {"/opt/tools/", false, "/usr/local/bin/", "/cfg/", "/cfg/lettrix2000/"},
        {"", false, "/usr/bin/", "/cfg", "/cfg/lettrix2000/"}, // the executable unknown
        // Only the folder this build installs into counts as installed.
        {"/usr/local/bin/", true, "/usr/bin/", "/home/u/.config", "/usr/local/bin/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            settingsFolder(c.exeFolder, c.exeFolderIsUsers, c.installedBinFolder, c.configHome),
            c.folder)
            << c.exeFolder << " " << c.exeFolderIsUsers;
}

TEST(SettingsKeys, PositionWordsWithDefaultsForMissingOrBadWords)
{
    // Four different defaults, so that a result shows which place was left unfilled.
    const std::array<int, 4> defaults{1, 2, 3, 4};
    const struct {
        const char* text;
        std::array<int, 4> numbers;
    } cases[] = {
        {"120,90,459,350", {120, 90, 459, 350}},
        {" 120 , 90 ,459, 350", {120, 90, 459, 350}},
        {"10,20", {10, 20, 3, 4}},
        {"0,0,0,0", {0, 0, 0, 0}},
        {"-1,-1,-1,-1", {-1, -1, -1, -1}},
        {",,,5,,6", {5, 6, 3, 4}}, // separators in a row count as one
        {"5 6\t7 8 9", {5, 6, 7, 8}},
        {"a,7,0x10,1.5", {1, 7, 3, 4}},
        {"99999999999,2", {1, 2, 3, 4}},
        {"", {1, 2, 3, 4}},
    };
    // A bad word still uses up its place: in "a,7,0x10,1.5" only the 7 is a decimal integer, so it
    // lands second and the defaults 1, 3 and 4 fill the rest. A number too large for int counts as
    // bad, and words after the fourth are ignored.
    for (const auto& c : cases)
        EXPECT_EQ(positionNumbers(c.text, defaults), c.numbers) << c.text;
    EXPECT_EQ(positionText({-1, 0, 459, 350}), "-1,0,459,350");
    EXPECT_EQ(screenSizeSuffix(1024, 768), "(1024x768)");
}

TEST(SettingsKeys, StoredEntriesAndBooleanTexts)
{
    const auto entry = parseStoredEntry(" atop . Lit ");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->component, "atop");
    EXPECT_EQ(entry->property, "Lit");
    // The split is at the first dot, so later dots belong to the property.
    const auto twoDots = parseStoredEntry("a.b.c");
    ASSERT_TRUE(twoDots);
    EXPECT_EQ(twoDots->property, "b.c");
    // Without a dot, or with either side empty once the blanks are trimmed, there is no entry.
    for (const char* invalid : {"lower", ".Checked", "lower.", " . ", ""})
        EXPECT_FALSE(parseStoredEntry(invalid)) << invalid;
    EXPECT_EQ(storedPropertyKey("lower", "Checked"), "lower_Checked");

    EXPECT_EQ(booleanText(true), "True");
    EXPECT_EQ(booleanText(false), "False");
    EXPECT_EQ(parseBoolean("TRUE"), true);
    EXPECT_EQ(parseBoolean("fAlSe"), false);
    // Letter case is ignored but blanks are not trimmed, and no numbers or other words are
    // accepted.
    for (const char* other : {"1", "0", "yes", "", " True"})
        EXPECT_EQ(parseBoolean(other), std::nullopt) << other;
}
