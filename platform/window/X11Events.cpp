#include "platform/window/X11Events.h"

#include "platform/window/Xcb.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>

#include <utility>

namespace platform::x11 {
namespace {

using xcb::atom;

// Sees every X event before Qt handles it, for as long as its context lives.
class EventWatch : public QObject, public QAbstractNativeEventFilter {
public:
    using Handler = std::function<void(const xcb_generic_event_t&)>;

    EventWatch(QObject* context, Handler handler) : QObject(context), handler_(std::move(handler))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType == "xcb_generic_event_t")
            handler_(*static_cast<const xcb_generic_event_t*>(message));
        return false;
    }

private:
    Handler handler_;
};

uint8_t kindOf(const xcb_generic_event_t& event)
{
    return event.response_type & 0x7f; // the top bit marks an event sent by another client
}

// Queued, so that it runs once Qt has handled the event too.
void later(QObject* context, const std::function<void()>& report)
{
    if (report)
        QMetaObject::invokeMethod(context, report, Qt::QueuedConnection);
}

// The window's StructureNotify events reach this connection from now on.
void followStructure(xcb_connection_t* c, xcb_window_t window)
{
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
}

} // namespace

void watchWindow(QWidget* window, const WindowEvents& events)
{
    xcb_connection_t* c = xcb::connection();
    if (!c)
        return;
    const xcb_atom_t frameExtents = atom(c, xcb::NetFrameExtents);
    new EventWatch(window, [=](const xcb_generic_event_t& event) {
        // The native window of now: one that Qt destroyed itself is no longer the window's.
        const auto own = static_cast<xcb_window_t>(window->internalWinId());
        if (own == XCB_WINDOW_NONE)
            return;
        if (kindOf(event) == XCB_DESTROY_NOTIFY &&
            reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == own)
            later(window, events.destroyed);
        if (kindOf(event) == XCB_PROPERTY_NOTIFY) {
            const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (change.window == own && change.atom == frameExtents)
                later(window, events.frameChanged);
        }
    });
}

void watchSystemTray(QObject* context, const std::function<void()>& changed)
{
    xcb_connection_t* c = xcb::connection();
    if (!c)
        return;
    const xcb_atom_t selection = atom(c, xcb::NetSystemTray);
    const xcb_atom_t manager = atom(c, xcb::Manager);
    // The tray is the window that owns the selection; its DestroyNotify says it went. A new one
    // says it came with a MANAGER message to the root window, which Qt listens to already.
    const xcb::Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    auto tray = std::make_shared<xcb_window_t>(owner ? owner->owner : xcb_window_t{XCB_NONE});
    if (*tray != XCB_NONE)
        followStructure(c, *tray);
    new EventWatch(context, [=](const xcb_generic_event_t& event) {
        if (kindOf(event) == XCB_CLIENT_MESSAGE) {
            const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
            if (message.type != manager || message.data.data32[1] != selection)
                return;
            *tray = message.data.data32[2];
            followStructure(c, *tray);
            later(context, changed);
        } else if (kindOf(event) == XCB_DESTROY_NOTIFY && *tray != XCB_NONE &&
                   reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == *tray) {
            *tray = XCB_NONE;
            later(context, changed);
        }
    });
}

} // namespace platform::x11
