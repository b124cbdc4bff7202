#pragma once

#include <chrono>
#include <string>

namespace trace {

// Where the client and the viewer meet, and how long the client waits for the viewer.

// $XDG_RUNTIME_DIR/trace-viewer, or /tmp/trace-viewer-<uid> where XDG_RUNTIME_DIR is unset.
std::string viewerSocketFolder();
std::string mainSocketPath(const std::string& folder);
std::string satelliteSocketPath(const std::string& folder);

// The per-user file with [Client] ByPass: $TRACE_VIEWER_USER_CONFIG, else
// $XDG_CONFIG_HOME/trace-viewer/client.ini, else ~/.config/trace-viewer/client.ini.
std::string userConfigPath();

// The machine-wide file with [Viewer] ExePath: $TRACE_VIEWER_SYSTEM_CONFIG, else
// /etc/trace-viewer/viewer.ini.
std::string systemConfigPath();

// A hung viewer cannot hold the sender longer than this, per record and per start.
inline constexpr std::chrono::milliseconds kViewerTimeout{10000};

} // namespace trace
