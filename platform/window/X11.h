#pragma once

#include <QWidget>

namespace platform::x11 {

// True when the program talks to an X server; every call below does nothing otherwise.
bool available();

// Motif decorations: border only, or the window manager's full set.
void setBorderOnlyDecorations(QWidget* window, bool borderOnly, bool resizable);

// _NET_WM_STATE bits of a mapped window, changed through the window manager.
void setAbove(QWidget* window, bool above);
void setSkipTaskbar(QWidget* window, bool skip);

// The window manager's frame around the window (_NET_FRAME_EXTENTS), if it has told us.
struct Extents {
    int left = 0, right = 0, top = 0, bottom = 0;
};
bool frameExtents(QWidget* window, Extents& out);

} // namespace platform::x11
