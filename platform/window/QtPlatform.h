#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// The Qt platform the window asks for, given QT_QPA_PLATFORM and DISPLAY as the environment has
// them (null where unset): Qt's X11 one where an X server is at hand and the user chose none (as
// on a Wayland session with XWayland), with Wayland behind it where that server does not answer.
// Nothing where the user chose one or no X server is named: Qt decides.
std::optional<std::string> chosenQtPlatform(const char* qtQpaPlatform, const char* display);

// Qt's command line for the window: the program's name and the platform chosen from the
// environment, none of the program's own arguments, so that none can change the program through
// one of Qt's options (-reverse, -style, ...). Outlives the application object it is given to.
class QtCommandLine {
public:
    explicit QtCommandLine(const char* programName);
    QtCommandLine(const QtCommandLine&) = delete;
    QtCommandLine& operator=(const QtCommandLine&) = delete;

    int& argc() { return count_; }
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
    int count_ = 0;
};

} // namespace platform
