#include "platform/window/Xcb.h"

#include <QGuiApplication>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform::xcb {

xcb_connection_t* connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

namespace {
// The system tray's selection is named by the screen that DISPLAY names.
std::string traySelectionName()
{
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen))
        std::free(host);
    else
        screen = 0;
    return "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
}
} // namespace

xcb_atom_t atom(xcb_connection_t* c, Atom which)
{
    static xcb_connection_t* internedFor = nullptr;
    static std::array<xcb_atom_t, AtomCount> atoms{};
    if (internedFor != c) {
        const std::string tray = traySelectionName();
        const std::array<const char*, AtomCount> names = {
            "_NET_WM_STATE",      "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR",
            "_NET_FRAME_EXTENTS", "_MOTIF_WM_HINTS",     "MANAGER",
            tray.c_str()};
        std::array<xcb_intern_atom_cookie_t, AtomCount> cookies{};
        for (std::size_t i = 0; i < AtomCount; ++i)
            cookies[i] =
                xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
        for (std::size_t i = 0; i < AtomCount; ++i) {
            const Reply<xcb_intern_atom_reply_t> reply(
                xcb_intern_atom_reply(c, cookies[i], nullptr));
            atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        }
        internedFor = c;
    }
    return atoms[which];
}

} // namespace platform::xcb
