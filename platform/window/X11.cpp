#include "X11.h"

#include <QGuiApplication>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace platform::x11 {
namespace {

xcb_connection_t* connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    xcb_atom_t result = reply->atom;
    free(reply);
    return result;
}

xcb_window_t nativeWindow(QWidget* window)
{
    if (!window || !window->testAttribute(Qt::WA_WState_Created))
        return XCB_WINDOW_NONE;
    return static_cast<xcb_window_t>(window->winId());
}

xcb_window_t rootOf(xcb_connection_t* c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// Whether the server shows the window now; a window on its way to the screen is not yet.
bool isViewable(xcb_connection_t* c, xcb_window_t w)
{
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    if (!reply)
        return false;
    const bool viewable = reply->map_state == XCB_MAP_STATE_VIEWABLE;
    free(reply);
    return viewable;
}

// Asks the window manager to add or remove one _NET_WM_STATE bit (EWMH client message).
// On an unmapped window the property itself is written, as the window manager reads it at map.
void changeState(QWidget* window, const char* stateName, bool on)
{
    xcb_connection_t* c = connection();
    xcb_window_t w = nativeWindow(window);
    if (!c || w == XCB_WINDOW_NONE)
        return;
    xcb_atom_t netWmState = atom(c, "_NET_WM_STATE");
    xcb_atom_t state = atom(c, stateName);
    if (isViewable(c, w)) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = w;
        event.type = netWmState;
        event.data.data32[0] = on ? 1 : 0; // _NET_WM_STATE_ADD / _REMOVE
        event.data.data32[1] = state;
        event.data.data32[3] = 1; // source: a normal application
        xcb_send_event(c, 0, rootOf(c),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    } else {
        auto cookie = xcb_get_property(c, 0, w, netWmState, XCB_ATOM_ATOM, 0, 64);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
        std::vector<xcb_atom_t> states;
        if (reply) {
            auto* values = static_cast<xcb_atom_t*>(xcb_get_property_value(reply));
            int count = xcb_get_property_value_length(reply) / 4;
            for (int i = 0; i < count; ++i)
                if (values[i] != state)
                    states.push_back(values[i]);
            free(reply);
        }
        if (on)
            states.push_back(state);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netWmState, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(states.size()), states.data());
    }
    xcb_flush(c);
}

} // namespace

bool available()
{
    return connection() != nullptr;
}

void setBorderOnlyDecorations(QWidget* window, bool borderOnly, bool resizable)
{
    xcb_connection_t* c = connection();
    xcb_window_t w = nativeWindow(window);
    if (!c || w == XCB_WINDOW_NONE)
        return;
    enum : uint32_t { FuncAll = 1, DecorAll = 1, DecorBorder = 2, DecorResize = 4 };
    enum : uint32_t { HintFunctions = 1, HintDecorations = 2 };
    uint32_t hints[5] = {HintDecorations, FuncAll, DecorAll, 0, 0};
    if (borderOnly)
        hints[2] = resizable ? (DecorBorder | DecorResize) : uint32_t{DecorBorder};
    xcb_atom_t motif = atom(c, "_MOTIF_WM_HINTS");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, motif, motif, 32, 5, hints);
    xcb_flush(c);
}

void setAbove(QWidget* window, bool above)
{
    changeState(window, "_NET_WM_STATE_ABOVE", above);
}

void setSkipTaskbar(QWidget* window, bool skip)
{
    changeState(window, "_NET_WM_STATE_SKIP_TASKBAR", skip);
}

bool frameExtents(QWidget* window, Extents& out)
{
    xcb_connection_t* c = connection();
    xcb_window_t w = nativeWindow(window);
    if (!c || w == XCB_WINDOW_NONE)
        return false;
    auto cookie = xcb_get_property(c, 0, w, atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply)
        return false;
    bool ok = xcb_get_property_value_length(reply) == 16;
    if (ok) {
        auto* v = static_cast<uint32_t*>(xcb_get_property_value(reply));
        out = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
               static_cast<int>(v[3])};
    }
    free(reply);
    return ok;
}

} // namespace platform::x11
