/*
 * Converts screen sizes, positions, stored-property entries and Booleans between the program's
 * values and the settings file's text. Text that does not fit is answered with a default or an
 * empty optional, so the caller decides what a damaged value means.
 */
#include "settings/SettingsKeys.h"

#include "platform/system/AsciiCase.h"
#include "settings/IniFile.h"

namespace settings {

std::string screenSizeSuffix(int width, int height)
{
    return "(" + std::to_string(width) + "x" + std::to_string(height) + ")";
}

std::string positionText(const std::array<int, 4>& numbers)
{
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            text += ',';
        text += std::to_string(numbers[i]);
    }
    return text;
}

std::array<int, 4> positionNumbers(std::string_view text, const std::array<int, 4>& defaults)
{
    std::array<int, 4> numbers = defaults;
    // A run of separators counts as one, so an empty field does not keep its place: "10,,30" puts
    // 30 in the second number and leaves the last two at their defaults.
    constexpr std::string_view separators = ", \t";
    std::size_t word = 0;
    std::size_t at = text.find_first_not_of(separators);
    while (at != std::string_view::npos && word < numbers.size()) {
        const std::size_t end = text.find_first_of(separators, at);
        const std::string_view piece =
            text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        // A word that is no number still uses up its place: "5,x,7" with defaults 1,2,3,4 gives
        // 5,2,7,4.
        numbers[word] = parseDecimal(piece).value_or(defaults[word]);
        ++word;
        at = end == std::string_view::npos ? end : text.find_first_not_of(separators, end);
    }
    return numbers;
}

std::optional<StoredEntry> parseStoredEntry(std::string_view text)
{
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    const std::string_view component = trimBlanks(text.substr(0, dot));
    // Later dots stay in the property: "a.b.c" gives "a" and "b.c".
    const std::string_view property = trimBlanks(text.substr(dot + 1));
    if (component.empty() || property.empty())
        return std::nullopt;
    return StoredEntry{std::string(component), std::string(property)};
}

std::string storedPropertyKey(std::string_view componentName, std::string_view propertyName)
{
    return std::string(componentName) + "_" + std::string(propertyName);
}

std::string_view booleanText(bool value)
{
    return value ? "True" : "False";
}

std::optional<bool> parseBoolean(std::string_view text)
{
    if (platform::equalsIgnoringAsciiCase(text, "False"))
        return false;
    if (platform::equalsIgnoringAsciiCase(text, "True"))
        return true;
    return std::nullopt;
}

} // namespace settings
