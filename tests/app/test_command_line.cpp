/*
 * Checks how command-line words become a mode, a folder, flags or an error, how a folder name
 * becomes an absolute path, and which paths the window has to refuse. The parser tests are tables,
 * one row per command line, with each field compared separately. The working directory is passed
 * in as a value, so the expected paths do not depend on where the tests run.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

using Arguments = std::vector<std::string>;

TEST(CommandLine, AFolderOrOneOfTheUsualOptions)
{
    struct Row {
        Arguments arguments;
        bool help;
        bool version;
        std::optional<std::string> folder;
        std::string error;
    };
    // A lone "-" counts as a folder name, and "--" ends the options, so "--help" after it is a
    // folder too. With two folders the first stays in the result beside the error, so a caller
    // must look at error before using folder.
    const Row rows[] = {
        {{}, false, false, std::nullopt, ""},
        {{"Photos"}, false, false, "Photos", ""},
        {{"--help"}, true, false, std::nullopt, ""},
        {{"-h"}, true, false, std::nullopt, ""},
        {{"--version"}, false, true, std::nullopt, ""},
        {{"-"}, false, false, "-", ""},
        {{"--", "-x"}, false, false, "-x", ""},
        {{"--", "--help"}, false, false, "--help", ""},
        {{"--verbose"}, false, false, std::nullopt, "unknown option --verbose"},
        {{"-style=fusion"}, false, false, std::nullopt, "unknown option -style=fusion"},
        {{"A", "B"}, false, false, "A", "one folder only"},
    };
    for (const Row& row : rows) {
        // The checks in the loop share their lines, so the trace tells which row failed.
        SCOPED_TRACE(testing::PrintToString(row.arguments));
        const app::CommandLine line = app::parseCommandLine(row.arguments);
        EXPECT_EQ(line.help, row.help);
        EXPECT_EQ(line.version, row.version);
        EXPECT_EQ(line.folder, row.folder);
        EXPECT_EQ(line.error, row.error);
    }
}

TEST(CommandLine, AFolderIsReadAgainstTheWorkingDirectory)
{
    const std::optional<std::string> home = "/home/ana";
    EXPECT_EQ(app::absoluteFolderPath(home, "Photos"), "/home/ana/Photos");
    EXPECT_EQ(app::absoluteFolderPath(home, "./Photos/"), "/home/ana/Photos");
    // ".." takes "ana" off "/home/ana", and the doubled slash and the final "." vanish, which
    // leaves "/home/bob/Music".
    EXPECT_EQ(app::absoluteFolderPath(home, "../bob//Music/."), "/home/bob/Music");
    EXPECT_EQ(app::absoluteFolderPath(home, "/tmp/../etc"), "/etc");
    // Two steps up already reach the root, and the third stays there.
    EXPECT_EQ(app::absoluteFolderPath(home, "../../.."), "/");
    // Only a relative name needs the working directory, so an absolute one still resolves when
    // that is unknown.
    EXPECT_EQ(app::absoluteFolderPath(std::nullopt, "/srv"), "/srv");
    EXPECT_EQ(app::absoluteFolderPath(std::nullopt, "Photos"), std::nullopt);
}

TEST(CommandLine, AFolderBelowAHiddenOneCannotBeShown)
{
    EXPECT_EQ(app::whyNotShown("/home/ana/Photos"), "");
    EXPECT_EQ(app::whyNotShown("/"), "");
    EXPECT_NE(app::whyNotShown("/home/ana/.config"), "");
    // The last part is not hidden itself; the ".cache" above it is enough. Only the presence of a
    // reason is checked, so its wording may change.
    EXPECT_NE(app::whyNotShown("/home/ana/.cache/thumbnails"), "");
}

TEST(CommandLine, ARunWithoutAWindowNeedsItsFolderAndOneMode)
{
    using app::Mode;
    struct Row {
        Arguments arguments;
        Mode mode;
        std::optional<std::string> folder;
        std::string error;
    };
    // Repeating one mode is accepted, while a second, different mode is an error that keeps the
    // first mode and leaves the folder unset. Undo can do without a folder, the two renaming modes
    // cannot, and --help lifts that demand.
    const Row rows[] = {
        {{"--lowercase", "Photos"}, Mode::Lowercase, "Photos", ""},
        {{"--uppercase", "--", "-x"}, Mode::Uppercase, "-x", ""},
        {{"--lowercase", "--lowercase", "A"}, Mode::Lowercase, "A", ""},
        {{"--undo"}, Mode::Undo, std::nullopt, ""},
        {{"--undo", "--dry-run", "--null", "Moved"}, Mode::Undo, "Moved", ""},
        {{"--notify", "--uppercase", "A"}, Mode::Uppercase, "A", ""},
        {{"--lowercase"}, Mode::Lowercase, std::nullopt, "--lowercase needs a FOLDER"},
        {{"--uppercase", "--dry-run"}, Mode::Uppercase, std::nullopt, "--uppercase needs a FOLDER"},
        {{"--undo", "--lowercase", "A"},
         Mode::Undo,
         std::nullopt,
         "one of --lowercase, --uppercase and --undo only"},
        {{"--lowercase", "--null", "A"}, Mode::Lowercase, "A", "--null goes with --dry-run"},
        {{"--notify", "A"},
         Mode::Window,
         "A",
         "--dry-run, --null and --notify go with --lowercase, --uppercase or --undo"},
        {{"--lowercase", "--help"}, Mode::Lowercase, std::nullopt, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.arguments));
        const app::CommandLine line = app::parseCommandLine(row.arguments);
        EXPECT_EQ(line.mode, row.mode);
        EXPECT_EQ(line.folder, row.folder);
        EXPECT_EQ(line.error, row.error);
    }
    const app::CommandLine flags =
        app::parseCommandLine({"--undo", "--dry-run", "--null", "--notify"});
    EXPECT_TRUE(flags.dryRun && flags.nullFields && flags.notify);
}
