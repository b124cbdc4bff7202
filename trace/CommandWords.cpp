/*
 * Cuts a command line into words in one pass from left to right. Plain, quoted and escaped parts
 * all add to the same pending word, which an unquoted blank or the end of the line finishes.
 */
#include "trace/CommandWords.h"

namespace trace {
namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

std::optional<std::vector<std::string>> splitCommandWords(std::string_view line)
{
    std::vector<std::string> words;
    std::string word;
    // Not the same as a non-empty word: a pair of quotes with nothing inside sets it, a run of
    // blanks does not.
    bool inWord = false;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i++];
        if (isBlank(c)) {
            if (inWord)
                words.push_back(std::move(word));
            // A moved-from string has no specified content, so it is emptied before its next use.
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\\') {
            if (i == line.size())
                return std::nullopt;
            word += line[i++];
        } else if (c == '\'') {
            const auto close = line.find('\'', i);
            if (close == std::string_view::npos)
                return std::nullopt;
            word.append(line.substr(i, close - i));
            i = close + 1;
        } else if (c == '"') {
            for (;;) {
                if (i == line.size())
                    return std::nullopt;
                const char q = line[i++];
                if (q == '"')
                    break;
                // Before other characters the backslash stays: "a\n" gives a, backslash and n.
                if (q == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\'))
                    word += line[i++];
                else
                    word += q;
            }
        } else {
            word += c;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

} // namespace trace
