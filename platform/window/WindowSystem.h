#pragma once

namespace platform {

// Whether the window system lets a window place itself, learn where it is and stay on top:
// X11 does; Wayland leaves all three to the compositor.
bool windowsPlaceThemselves();

// Where the window system does not let the window place itself, says so on standard error,
// once for the program's run.
void reportWindowSystemLimits();

} // namespace platform
