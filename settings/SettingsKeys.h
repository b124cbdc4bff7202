#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// How the settings file spells its keys and values.
namespace settings {

// "(<width>x<height>)", appended to the position keys for the screen size they belong to.
std::string screenSizeSuffix(int width, int height);

// Four numbers as "%d,%d,%d,%d".
std::string positionText(const std::array<int, 4>& numbers);

// Words 1 to 4 of a position text: a word is a run of characters other than "," and blanks.
// A missing word, or one that is not a decimal integer, takes the matching default.
std::array<int, 4> positionNumbers(std::string_view text, const std::array<int, 4>& defaults);

// A stored-property entry "component.property", split at its first "." and trimmed;
// empty when there is no "." or a half is empty.
struct StoredEntry {
    std::string component;
    std::string property;
};
std::optional<StoredEntry> parseStoredEntry(std::string_view text);

// The key of a stored property: the component's name, "_", the property's declared name.
std::string storedPropertyKey(std::string_view componentName, std::string_view propertyName);

// "False" or "True".
std::string_view booleanText(bool value);

// "False" or "True" in any mix of case; empty for anything else.
std::optional<bool> parseBoolean(std::string_view text);

} // namespace settings
