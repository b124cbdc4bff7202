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
        SCOPED_TRACE(testing::PrintToString(row.arguments));
        const CommandLine line = parseCommandLine(row.arguments);
        EXPECT_EQ(line.help, row.help);
        EXPECT_EQ(line.version, row.version);
        EXPECT_EQ(line.folder, row.folder);
        EXPECT_EQ(line.error, row.error);
    }
}

TEST(CommandLine, AFolderIsReadAgainstTheWorkingDirectory)
{
    const std::optional<std::string> home = "/home/ana";
    EXPECT_EQ(absoluteFolderPath(home, "Photos"), "/home/ana/Photos");
    EXPECT_EQ(absoluteFolderPath(home, "./Photos/"), "/home/ana/Photos");
    EXPECT_EQ(absoluteFolderPath(home, "../bob//Music/."), "/home/bob/Music");
    EXPECT_EQ(absoluteFolderPath(home, "/tmp/../etc"), "/etc");
    EXPECT_EQ(absoluteFolderPath(home, "../../.."), "/");
    EXPECT_EQ(absoluteFolderPath(std::nullopt, "/srv"), "/srv");
    EXPECT_EQ(absoluteFolderPath(std::nullopt, "Photos"), std::nullopt);
}

TEST(CommandLine, AFolderBelowAHiddenOneCannotBeShown)
{
    EXPECT_EQ(whyNotShown("/home/ana/Photos"), "");
    EXPECT_EQ(whyNotShown("/"), "");
    EXPECT_NE(whyNotShown("/home/ana/.config"), "");
    EXPECT_NE(whyNotShown("/home/ana/.cache/thumbnails"), "");
}
