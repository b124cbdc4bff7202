"""A small XDND source, as a file manager's drag is: it offers a text/uri-list to a window,
hands the data over when the window asks for it, and tells whether the window took the drop."""

import time

from Xlib import X, display
from Xlib.protocol import event

XDND_VERSION = 5


class DragSource:
    def __init__(self, uris):
        self.server = display.Display()
        self.window = self.server.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        self.data = "".join(uri + "\r\n" for uri in uris).encode()
        atom = self.server.intern_atom
        self.atoms = {name: atom(name) for name in (
            "XdndSelection", "XdndEnter", "XdndPosition", "XdndStatus", "XdndLeave", "XdndDrop",
            "XdndFinished", "XdndActionCopy", "text/uri-list")}

    def close(self):
        self.window.destroy()
        self.server.close()

    def send(self, target, name, *data):
        message = event.ClientMessage(window=target, client_type=self.atoms[name],
                                      data=(32, [self.window.id, *data] + [0] * (4 - len(data))))
        target.send_event(message, event_mask=0)
        self.server.flush()

    def answer(self, request):
        """Gives the window the list, in the form it asked for where that is the list."""
        taken = request.target == self.atoms["text/uri-list"]
        if taken:
            request.requestor.change_property(request.property, request.target, 8, self.data)
        self.server.send_event(request.requestor, event.SelectionNotify(
            time=request.time, requestor=request.requestor, selection=request.selection,
            target=request.target, property=request.property if taken else X.NONE))
        self.server.flush()

    def wait_for_message(self, name, timeout=10.0):
        """The window's next message of that name; its requests for the data are answered
        meanwhile, as the window may read the list before it answers."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            while self.server.pending_events():
                got = self.server.next_event()
                if got.type == X.SelectionRequest:
                    self.answer(got)
                elif got.type == X.ClientMessage and got.client_type == self.atoms[name]:
                    return got.data[1]
            time.sleep(0.01)
        raise AssertionError(f"no {name} from the drop target")

    def drop_on(self, target_id, x, y):
        """Drags the list over the window to the screen point and drops it where the window
        accepts it (leaves otherwise); whether the drop was taken."""
        target = self.server.create_resource_object("window", target_id)
        self.window.set_selection_owner(self.atoms["XdndSelection"], X.CurrentTime)
        self.send(target, "XdndEnter", XDND_VERSION << 24, self.atoms["text/uri-list"])
        self.send(target, "XdndPosition", 0, x << 16 | y, X.CurrentTime,
                  self.atoms["XdndActionCopy"])
        accepted = self.wait_for_message("XdndStatus")[1] & 1
        if not accepted:
            self.send(target, "XdndLeave")
            return False
        self.send(target, "XdndDrop", 0, X.CurrentTime)
        return bool(self.wait_for_message("XdndFinished")[1] & 1)


def drop(uris, target, x, y):
    source = DragSource(uris)
    try:
        return source.drop_on(target, x, y)
    finally:
        source.close()
