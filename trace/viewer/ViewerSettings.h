#pragma once

#include <cstddef>
#include <string>

namespace trace {

// The viewer's own settings file: $XDG_CONFIG_HOME/trace-viewer/trace-viewer.ini
// (~/.config/trace-viewer/trace-viewer.ini where XDG_CONFIG_HOME is unset).
std::string viewerSettingsPath();

// [Window] HistoryLines: how many rows the window keeps. The default where the key is missing,
// and also where its value cannot be taken, which problem then says.
struct HistorySetting {
    std::size_t rows = 0;
    std::string problem;
};
HistorySetting readHistorySetting(const std::string& settingsPath);

} // namespace trace
