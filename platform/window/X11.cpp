/*
 * Sends window manager hints and requests straight to the X server for a widget's native window,
 * and reads back the frame it publishes. Each operation first needs a connection and an already
 * created native window; without either, setters do nothing and the frame query returns false.
 * State changes go through one helper, which picks between a request and a direct property write.
 */
#include "platform/window/X11.h"

#include "platform/window/Xcb.h"

#include <vector>

namespace platform::x11 {
namespace {

using xcb::atom;
using xcb::connection;
using xcb::Reply;

xcb_window_t nativeWindow(QWidget* window)
{
    // winId() would create a native window where there is none, so the created attribute is tested
    // first.
    if (!window || !window->testAttribute(Qt::WA_WState_Created))
        return XCB_WINDOW_NONE;
    return static_cast<xcb_window_t>(window->winId());
}

xcb_window_t rootOf(xcb_connection_t* c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// Asks the window manager to add or remove one _NET_WM_STATE bit (EWMH client message).
// A window the server does not show yet (also one on its way to the screen) gets the property
// itself written, as the window manager reads it at map. Both questions go out together: one
// round trip.
void changeState(QWidget* window, xcb::Atom stateAtom, bool on)
{
    xcb_connection_t* c = connection();
    xcb_window_t w = nativeWindow(window);
    if (!c || w == XCB_WINDOW_NONE)
        return;
    const xcb_atom_t netWmState = atom(c, xcb::NetWmState);
    const xcb_atom_t state = atom(c, stateAtom);
    // Both requests are sent before either reply is awaited; waiting in between would cost a
    // second round trip.
    const auto attributesCookie = xcb_get_window_attributes(c, w);
    const auto stateCookie = xcb_get_property(c, 0, w, netWmState, XCB_ATOM_ATOM, 0, 64);
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, attributesCookie, nullptr));
    const Reply<xcb_get_property_reply_t> states(xcb_get_property_reply(c, stateCookie, nullptr));
    if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = w;
        event.type = netWmState;
        event.data.data32[0] = on ? 1 : 0; // _NET_WM_STATE_ADD / _REMOVE
        event.data.data32[1] = state;
        event.data.data32[3] = 1; // source: a normal application
        // Sent to the root window with the substructure masks, since that is where a window
        // manager listens for such requests.
        xcb_send_event(c, 0, rootOf(c),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    } else {
        std::vector<xcb_atom_t> kept;
        if (states) {
            const auto* values =
                static_cast<const xcb_atom_t*>(xcb_get_property_value(states.get()));
            // The length is in bytes and an atom takes four, so 12 bytes give 3 atoms. The request
            // above reads at most 64 atoms.
            const int count = xcb_get_property_value_length(states.get()) / 4;
            // The atom is dropped here and appended again only when switching on, so repeated
            // calls never list it twice, and the other states survive the replacement.
            for (int i = 0; i < count; ++i)
                if (values[i] != state)
                    kept.push_back(values[i]);
        }
        if (on)
            kept.push_back(state);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netWmState, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(kept.size()), kept.data());
    }
    // Requests wait in xcb's buffer until flushed; without this the change could be delayed
    // indefinitely.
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
    // The first word says which fields count. Only the decorations bit is set, so the functions
    // value is ignored and the window manager's allowed actions stay untouched.
    uint32_t hints[5] = {HintDecorations, FuncAll, DecorAll, 0, 0};
    // A resizable border gives 2 | 4 = 6, a fixed one 2. DecorAll must be replaced, not combined,
    // because it stands for the full set.
    if (borderOnly)
        hints[2] = resizable ? (DecorBorder | DecorResize) : uint32_t{DecorBorder};
    const xcb_atom_t motif = atom(c, xcb::MotifWmHints);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, motif, motif, 32, 5, hints);
    xcb_flush(c);
}

void setAbove(QWidget* window, bool above)
{
    changeState(window, xcb::NetWmStateAbove, above);
}

void setSkipTaskbar(QWidget* window, bool skip)
{
    changeState(window, xcb::NetWmStateSkipTaskbar, skip);
}

bool frameExtents(QWidget* window, Extents& out)
{
    xcb_connection_t* c = connection();
    xcb_window_t w = nativeWindow(window);
    if (!c || w == XCB_WINDOW_NONE)
        return false;
    const auto cookie =
        xcb_get_property(c, 0, w, atom(c, xcb::NetFrameExtents), XCB_ATOM_CARDINAL, 0, 4);
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
    // Four 32-bit values make 16 bytes. A property that is not set has length 0, so the function
    // returns false and leaves out unchanged.
    if (!reply || xcb_get_property_value_length(reply.get()) != 16)
        return false;
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    out = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
           static_cast<int>(v[3])};
    return true;
}

} // namespace platform::x11
