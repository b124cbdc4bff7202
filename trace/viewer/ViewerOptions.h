#pragma once

#include <optional>
#include <string>
#include <vector>

namespace trace {

// What the command line asks of the viewer.
struct ViewerOptions {
    bool satellite = false; // listen as the satellite window instead of the main window
    bool print = false;     // no window: one line per record on standard output
    bool help = false;
    bool version = false;
};

// Nothing for an argument the viewer does not know.
std::optional<ViewerOptions> parseViewerOptions(const std::vector<std::string>& arguments);

extern const char* const kViewerUsage;
extern const char* const kViewerVersion; // the program's name and version, one line

} // namespace trace
