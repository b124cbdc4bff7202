/*
 * Checks how trace::splitCommandWords cuts a command line into words, each row pairing a line with
 * its expected result. An empty list means a line without words; nullopt means a line that ends
 * inside a quote or after a lone backslash.
 */
#include "trace/CommandWords.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::string>;

struct WordsCase {
    std::string line;
    std::optional<Words> words;
};

class CommandWordsTest : public testing::TestWithParam<WordsCase> {};

TEST_P(CommandWordsTest, Splits)
{
    EXPECT_EQ(trace::splitCommandWords(GetParam().line), GetParam().words)
        << "line: " << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandWordsTest,
    testing::Values(
        WordsCase{"", Words{}}, WordsCase{"  \t ", Words{}},
        WordsCase{"/usr/bin/trace-viewer", Words{"/usr/bin/trace-viewer"}},
        WordsCase{"  viewer   --print\t--satellite ", Words{"viewer", "--print", "--satellite"}},
        WordsCase{"\"/opt/My Tools/viewer\" --print", Words{"/opt/My Tools/viewer", "--print"}},
        WordsCase{"'/opt/My Tools/viewer'", Words{"/opt/My Tools/viewer"}},
        WordsCase{"a\"b c\"d", Words{"ab cd"}}, WordsCase{"\"\" x ''", Words{"", "x", ""}},
        WordsCase{R"("say \"hi\" \\ \n")", Words{R"(say "hi" \ \n)"}},
        WordsCase{R"('no \escapes "here"')", Words{R"(no \escapes "here")"}},
        WordsCase{R"(My\ Tools/viewer \'x)", Words{"My Tools/viewer", "'x"}},
        WordsCase{"$HOME/viewer `x` ;|&", Words{"$HOME/viewer", "`x`", ";|&"}},
        WordsCase{"\"open", std::nullopt}, WordsCase{"'open", std::nullopt},
        WordsCase{"ends\\", std::nullopt}, WordsCase{"\"ends\\\"", std::nullopt}));

} // namespace
