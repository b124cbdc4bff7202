"""Long runs on an exFAT card (FUSE, on a loop device): the window answers the window manager's
pings, moves, hides, comes back drawn and drops clicks on the run's controls while it goes on,
and every way of closing it ("X", "Exit Module", the window manager's close, SIGTERM) stops the
run after the file in hand and closes the program as usual."""

import os
import shutil
import signal
import struct
import sys
import tempfile
import threading
import time
import unittest

from Xlib import X, display, protocol
from Xlib.ext import record

import desktop as d

EXE, VIEWER, SHOTS = (sys.argv[1:4] + ["", "", ""])[:3]

FILES = 12000
BOX = "Lettrix! 2000"  # the error box; the main window's caption ends in a space
GAUGE = (35 + 2, 233, 195, 16)  # in the window
YELLOW = (255, 255, 0)
SEND_EVENT = 25  # the core request


def names_in(folder):
    return os.listdir(folder)


class Pinger:
    """Sends _NET_WM_PING as a window manager does. The answer goes to the window manager alone,
    so it is seen on its way there, through the X server's RECORD extension."""

    def __init__(self):
        self.display = display.Display()
        self.root = self.display.screen().root.id
        self.protocols = self.display.intern_atom("WM_PROTOCOLS")
        self.ping = self.display.intern_atom("_NET_WM_PING")
        self.stamp = 1000
        self.answered = {}
        self.recorder = display.Display()
        self.context = self.display.record_create_context(0, [record.AllClients], [{
            "core_requests": (SEND_EVENT, SEND_EVENT), "core_replies": (0, 0),
            "ext_requests": (0, 0, 0, 0), "ext_replies": (0, 0, 0, 0),
            "delivered_events": (0, 0), "device_events": (0, 0), "errors": (0, 0),
            "client_started": False, "client_died": False}])
        self.display.sync()
        self.thread = threading.Thread(target=self.recorder.record_enable_context,
                                       args=(self.context, self.seen), daemon=True)
        self.thread.start()

    def seen(self, reply):
        data = reply.data
        # SendEvent: opcode, propagate, length, destination, event mask, then the event.
        if reply.category != record.FromClient or len(data) < 44 or data[0] != SEND_EVENT:
            return
        destination, = struct.unpack("<I", data[4:8])
        event = data[12:44]
        if destination != self.root or event[0] & 0x7F != X.ClientMessage:
            return
        kind, what, stamp = struct.unpack("<III", event[8:20])
        if kind == self.protocols and what == self.ping:
            self.answered[stamp] = time.monotonic()

    def answer_time(self, window, limit=5.0):
        """Seconds until the window answered, or None within the limit."""
        self.stamp += 1
        target = self.display.create_resource_object("window", window)
        event = protocol.event.ClientMessage(window=target, client_type=self.protocols,
                                             data=(32, [self.ping, self.stamp, window, 0, 0]))
        start = time.monotonic()
        target.send_event(event, event_mask=X.NoEventMask)
        self.display.flush()
        while time.monotonic() - start < limit:
            if self.stamp in self.answered:
                return self.answered[self.stamp] - start
            time.sleep(0.01)
        return None

    def close(self):
        self.display.record_disable_context(self.context)
        self.display.sync()
        self.thread.join(timeout=5)
        self.display.record_free_context(self.context)
        self.display.close()


@unittest.skipIf(d.ExfatCard.unavailable_reason(), d.ExfatCard.unavailable_reason())
class LiveRun(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="lettrix-live-")
        self.card = d.ExfatCard(self.scratch, megabytes=256)
        self.pinger = Pinger()
        self.programs = []

    def tearDown(self):
        self.pinger.close()
        for program in self.programs:
            program.cleanup()
        self.card.remove()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def click(self, window, cx, cy):
        x, y, _, _ = d.window_geometry(window)
        d.click_at(x + cx, y + cy)

    def renamed(self):
        return sum(1 for name in names_in(self.folder) if name.islower())

    def start_run(self, folder_name, settings_writable=True):
        """A fresh folder of camera names, the program started in it, and "Lettrix!" clicked."""
        self.folder = os.path.join(self.card.root, folder_name)
        os.mkdir(self.folder)
        self.names = [f"DSC_{i:05d}.JPG" for i in range(FILES)]
        for name in self.names:
            with open(os.path.join(self.folder, name), "w") as f:
                f.write(name)
        self.program = d.Program(EXE, self.folder)
        self.programs.append(self.program)
        if not settings_writable:
            os.mkdir(self.program.settings_file)
        window = self.program.start()
        self.click(window, 35 + 262, 210)
        d.wait_for(lambda: self.renamed() > 0, what="the run to start")
        return window

    def assert_stopped_mid_run_and_closed(self):
        """The program ended as a close ends it, with the run stopped after the file in hand:
        every file under its old or its new name, none under a temporary one, settings saved."""
        self.assertEqual(self.program.wait_exit(timeout=30), 0)
        left = names_in(self.folder)
        self.assertEqual(len(left), FILES)
        self.assertEqual([n for n in left if n.lower().startswith("lettrix-")], [])
        self.assertEqual(sorted(n.upper() for n in left), self.names)
        renamed = self.renamed()
        self.assertGreater(renamed, 0)
        self.assertLess(renamed, FILES, "the run went on to the end")
        values = dict(line.split("=", 1) for line in
                      d.read_settings(self.program.settings_file).split("\r\n") if "=" in line)
        self.assertEqual(values.get("upper_Checked"), "False")
        self.assertEqual(values.get("lower_Checked"), "True")

    def test_window_lives_through_a_long_run_and_x_stops_it_after_the_file_in_hand(self):
        window = self.start_run("DCIM")
        self.assertIn("_NET_WM_PING", d.prop(window, "WM_PROTOCOLS"))
        for _ in range(3):
            took = self.pinger.answer_time(window)
            self.assertIsNotNone(took, "no answer to a ping during the run")
            self.assertLess(took, 1.0)

        # Moved by its strip while the run goes on.
        before = d.window_geometry(window)
        x, y = before[0] + 35 + 90, before[1] + 10
        d.drag(x, y, x + 120, y + 80)
        moved = d.wait_for(lambda: d.window_geometry(window) != before and
                           d.window_geometry(window), timeout=5, what="the window to move")
        self.assertEqual((moved[0] - before[0], moved[1] - before[1]), (120, 80))

        # "UPPERCASE" takes no click during the run, nor later.
        self.click(window, 35 + 149 + 8, 211 + 8)
        d.screenshot(os.path.join(SHOTS, "live-run.png"))
        self.assertLess(self.renamed(), FILES, "the run ended before the test could close it")

        self.click(window, 35 + 273 + 10, 10)
        self.assert_stopped_mid_run_and_closed()

    def test_hidden_and_shown_during_a_run_and_ended_from_the_tray_menu(self):
        window = self.start_run("DCIM")
        d.hide_with_underscore(window)
        icon = d.stable(d.tray_icon)
        # Back from the tray, it is drawn at once: the gauge shows how far the run is.
        d.click_at(*icon)
        d.wait_for(lambda: d.find_windows("Lettrix! 2000 "), what="the window to come back")
        x, y, _, _ = d.stable(lambda: d.window_geometry(window))
        shot = os.path.join(SHOTS, "live-run-back-from-tray.png")
        d.wait_for(lambda: d.has_colour(shot, x + GAUGE[0], y + GAUGE[1], *GAUGE[2:], YELLOW),
                   timeout=5, what="the gauge drawn")
        d.hide_with_underscore(window)
        icon = d.stable(d.tray_icon)
        self.assertLess(self.renamed(), FILES, "the run ended before the test could end it")
        # The menu opens between two files: only a window that was not there before is it. A
        # right click that a loaded X server drops is given once more.
        known = {window, *d.popup_shown({window})}
        for attempt in range(2):
            d.click_at(*icon, button=3)
            try:
                d.wait_for(lambda: d.popup_shown(known), timeout=5, what="the tray menu")
                break
            except AssertionError:
                if attempt:
                    raise
        d.choose_menu_item(known, "Exit Module", os.path.join(SHOTS, "live-run-tray-menu.png"))
        self.assert_stopped_mid_run_and_closed()

    def test_a_close_during_a_run_says_its_failed_save_once(self):
        window = self.start_run("DCIM", settings_writable=False)
        self.click(window, 35 + 273 + 10, 10)
        box = d.wait_for(lambda: (d.find_windows(BOX) or [None])[0], what="the error box")
        d.press_key_in(box, "Return")
        # The close goes on once the run has stopped; a second box would hold it up.
        self.assertEqual(self.program.wait_exit(timeout=30), 0)
        self.assertLess(self.renamed(), FILES, "the run went on to the end")

    def test_the_window_managers_close_and_sigterm_stop_the_run_after_the_file_in_hand(self):
        routes = {
            "the window manager's close": lambda window: d.run("wmctrl", "-i", "-c", hex(window)),
            "SIGTERM": lambda window: self.program.process.send_signal(signal.SIGTERM),
        }
        for number, (route, close) in enumerate(routes.items()):
            with self.subTest(route):
                window = self.start_run(f"DCIM{number}")
                close(window)
                self.assert_stopped_mid_run_and_closed()


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
