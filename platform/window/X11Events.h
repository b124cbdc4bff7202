#pragma once

#include <functional>

class QObject;
class QWidget;

// X events that the program reacts to beside what Qt makes of them. Each is reported from the
// event loop once Qt has handled it, and nothing is where the program does not talk to an X
// server.
namespace platform::x11 {

struct WindowEvents {
    std::function<void()> destroyed;    // another client destroyed the native window
    std::function<void()> frameChanged; // the window manager set or removed _NET_FRAME_EXTENTS
};

// Reports what becomes of the window's native window for as long as the window lives.
void watchWindow(QWidget* window, const WindowEvents& events);

// Reports each time the default screen's system tray goes away or a new one announces itself,
// for as long as context lives.
void watchSystemTray(QObject* context, const std::function<void()>& changed);

} // namespace platform::x11
