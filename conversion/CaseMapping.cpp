/*
 * Gives names in lower or upper case by passing each byte of a copy through an ASCII mapping
 * function.
 */
#include "conversion/CaseMapping.h"

#include "platform/system/AsciiCase.h"

#include <algorithm>

namespace conversion {
namespace {

// Bytes are replaced in place, so an empty name stays empty.
std::string mapped(std::string_view name, char (*map)(char))
{
    std::string result(name);
    std::transform(result.begin(), result.end(), result.begin(), map);
    return result;
}

} // namespace

std::string lowerCaseName(std::string_view name)
{
    return mapped(name, platform::asciiLower);
}

std::string upperCaseName(std::string_view name)
{
    return mapped(name, platform::asciiUpper);
}

} // namespace conversion
