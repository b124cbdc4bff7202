/*
 * Builds the argument vector handed to Qt, adding a platform option only when the environment
 * gives no choice of its own but names a display.
 */
#include "platform/window/QtPlatform.h"

#include <cstdlib>

namespace platform {

std::optional<std::string> chosenQtPlatform(const char* qtQpaPlatform, const char* display)
{
    // Qt takes an empty QT_QPA_PLATFORM for none too.
    if ((qtQpaPlatform && *qtQpaPlatform) || !display || !*display)
        return std::nullopt;
    return "xcb;wayland";
}

QtCommandLine::QtCommandLine(const char* programName)
{
    words_.emplace_back(programName ? programName : "lettrix2000");
    if (const auto platform =
            chosenQtPlatform(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"))) {
        words_.emplace_back("-platform");
        words_.push_back(*platform);
    }
    // Pointers are taken once words_ is complete, because growing it could move the strings and
    // leave them dangling.
    for (std::string& word : words_)
        pointers_.push_back(word.data());
    count_ = static_cast<int>(pointers_.size());
    // Added after the count, so with a platform argc is 3 and argv[3] is null.
    pointers_.push_back(nullptr);
}

} // namespace platform
