#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trace {

// What the command line asks of the viewer.
struct ViewerOptions {
    bool satellite = false;             // listen as the satellite window instead of the main window
    bool print = false;                 // no window: one line per record on standard output
    std::optional<std::size_t> history; // rows the window keeps, where the command line says
    bool help = false;
    bool version = false;
};

// How many rows the window keeps, as the command line and the settings file give it: a decimal
// number from 1 to 2147483647. Nothing for anything else.
std::optional<std::size_t> parseHistory(std::string_view text);

// Nothing for an argument the viewer does not know, or a value it cannot take.
std::optional<ViewerOptions> parseViewerOptions(const std::vector<std::string>& arguments);

extern const char* const kViewerUsage;
extern const char* const kViewerVersion; // the program's name and version, one line

} // namespace trace
