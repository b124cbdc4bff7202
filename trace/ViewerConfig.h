#pragma once

#include <string>
#include <string_view>

namespace trace {

// "ByPass": a decimal integer, true for any number other than 0; anything else is false.
bool bypassFromText(std::string_view text);

// [Client] ByPass of the per-user file.
bool readBypassSatellite();

// [Viewer] ExePath of the machine-wide file (systemConfigPath()): the command line that starts
// the viewer, empty where the viewer counts as not installed.
std::string readViewerCommandLine(const std::string& systemConfig);

} // namespace trace
