#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace platform {

// Case as file names and settings keys know it: only the 26 ASCII letters have a case, every
// other byte (digits, punctuation, UTF-8 sequences of other letters) is its own. No locale
// takes part.
constexpr char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The name with every ASCII letter in the other case: the name a folder that ignores case
// would take for the same file.
inline std::string asciiCaseSwapped(std::string_view name)
{
    std::string swapped(name);
    for (char& c : swapped)
        c = asciiLower(c) == c ? asciiUpper(c) : asciiLower(c);
    return swapped;
}

constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return asciiLower(x) == asciiLower(y);
           });
}

} // namespace platform
