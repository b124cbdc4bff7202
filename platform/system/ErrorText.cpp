/*
 * Lowers only the first letter of strerror's text, leaving an empty or non-ASCII start alone.
 */
#include "platform/system/ErrorText.h"

#include "platform/system/AsciiCase.h"

#include <cstring>

namespace platform {

std::string errorText(int error)
{
    std::string text = std::strerror(error);
    if (!text.empty())
        text[0] = asciiLower(text[0]);
    return text;
}

} // namespace platform
