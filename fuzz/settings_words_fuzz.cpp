// Any value text of the settings file through the readers of its words: positions, stored
// entries, booleans and integers. Nothing may crash, and what the writers produce must read back.
#include "settings/IniFile.h"
#include "settings/SettingsKeys.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void require(bool condition)
{
    // abort works in every build, while assert would vanish under NDEBUG.
    if (!condition)
        std::abort();
}

bool hasOuterBlank(std::string_view text)
{
    // Empty text counts as having an outer blank, so the checks on component and property also
    // demand that neither is empty.
    return text.empty() || text.front() == ' ' || text.front() == '\t' || text.back() == ' ' ||
           text.back() == '\t';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // Four different values, so that a default landing in the wrong position shows; the limits of
    // int also go through the writer below.
    const std::array<int, 4> defaults = {-1, 7, INT_MIN, INT_MAX};
    const auto numbers = settings::positionNumbers(text, defaults);
    require(settings::positionNumbers(settings::positionText(numbers), {0, 0, 0, 0}) == numbers);
    // Without a separator the text can fill the first position at most, and the other three must
    // keep their defaults.
    if (text.find_first_of(", \t") == std::string_view::npos)
        require(numbers[0] == settings::parseDecimal(text).value_or(defaults[0]) &&
                numbers[1] == defaults[1] && numbers[2] == defaults[2] &&
                numbers[3] == defaults[3]);

    if (const auto entry = settings::parseStoredEntry(text)) {
        require(entry->component.find('.') == std::string::npos);
        require(!hasOuterBlank(entry->component) && !hasOuterBlank(entry->property));
    }

    // Only the length is compared, so another spelling of equal length passes.
    if (const auto value = settings::parseBoolean(text))
        require(settings::booleanText(*value).size() == text.size());

    if (const auto value = settings::parseDecimal(text)) {
        require(settings::parseDecimal(std::to_string(*value)) == value);
        // Wherever parseDecimal accepts a text, both readers must agree. The reverse is not
        // demanded, so the check below holds parseProfileInt only to its own values.
        require(settings::parseProfileInt(text) == value);
    }
    if (const auto value = settings::parseProfileInt(text))
        require(settings::parseProfileInt(std::to_string(*value)) == value);
    return 0;
}
