#pragma once

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

// The X connection that Qt opened and the few atoms the program uses on it, for the files that
// talk X11 beside Qt.
namespace platform::xcb {

// Every xcb reply is malloc'ed and ours to free.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// Qt's connection; null where the program does not talk to an X server.
xcb_connection_t* connection();

enum Atom {
    NetWmState,
    NetWmStateAbove,
    NetWmStateSkipTaskbar,
    NetFrameExtents,
    MotifWmHints,
    Manager,
    NetSystemTray, // the tray selection of the default screen
    AtomCount
};

// The atoms of one connection, interned together in one round trip the first time one is needed.
xcb_atom_t atom(xcb_connection_t* c, Atom which);

} // namespace platform::xcb
