"""The trace viewer's window while a sender streams records at it as fast as it answers: it
can be scrolled, resized and closed meanwhile, and closing it ends the viewer."""

import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import desktop as d

EXE, VIEWER, SHOTS = sys.argv[1:4]
TITLE = "Trace Viewer (32-bit)"
TITLE_PATTERN = r"Trace Viewer \(32-bit\)"  # xdotool takes a regular expression


def record(number):
    """A trace record as the program sends it: type 0, tick, text lengths, AppName, empty label,
    text, terminator and two reserved bytes."""
    text = f"/home/user/Stream/Photo {number:06d}.JPG".encode()
    tick = int(time.clock_gettime(time.CLOCK_BOOTTIME) * 1000) & 0xFFFFFFFF
    app = b"lettrix2000".ljust(128, b"\0")
    return struct.pack("<iIii", 0, tick, len(text), 0) + app + bytes(80) + text + bytes(3)


class Sender(threading.Thread):
    """Sends one record per connection and waits for each answer, until stopped or refused."""

    def __init__(self, path):
        super().__init__(daemon=True)
        self.path = path
        self.answered = 0
        self.running = True

    def run(self):
        while self.running:
            try:
                with socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET) as s:
                    s.settimeout(10)
                    s.connect(self.path)
                    s.send(record(self.answered))
                    if s.recv(1) != b"\0":
                        return
                    self.answered += 1
            except OSError:
                return


class StreamingWindow(unittest.TestCase):
    def setUp(self):
        self.runtime = tempfile.mkdtemp(prefix="viewer-desktop-")
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime)
        self.viewer = subprocess.Popen([VIEWER], env=env)
        self.window = d.wait_for(lambda: (d.find_windows(TITLE_PATTERN) or [None])[0],
                                 what="the viewer's window")
        d.wait_for(lambda: self.window in d.taskbar_clients(), what="the window manager")
        self.sender = Sender(os.path.join(self.runtime, "trace-viewer", "main.sock"))

    def tearDown(self):
        self.sender.running = False
        if self.viewer.poll() is None:
            self.viewer.kill()
            self.viewer.wait()
        shutil.rmtree(self.runtime, ignore_errors=True)

    def answered_after(self, seconds):
        start = self.sender.answered
        time.sleep(seconds)
        return self.sender.answered - start

    def test_scrolls_resizes_and_closes_while_records_stream_in(self):
        self.sender.start()
        d.wait_for(lambda: self.sender.answered > 1000, what="records to stream")
        x, y, w, h = d.window_geometry(self.window)
        d.screenshot(os.path.join(SHOTS, "viewer-streaming.png"))

        # Scrolled up, the list stays where the user put it while records keep coming.
        d.run("xdotool", "mousemove", str(x + w // 2), str(y + h // 2))
        for _ in range(10):
            d.run("xdotool", "click", "4")
        time.sleep(0.3)
        rows = f"{w - 40}x{h - 60}+{x}+{y + 30}"  # the rows, not the scroll bar
        before = os.path.join(SHOTS, "viewer-scrolled-up.png")
        after = os.path.join(SHOTS, "viewer-scrolled-up-later.png")
        d.run("import", "-window", "root", "-crop", rows, before)
        self.assertGreater(self.answered_after(0.5), 100)
        d.run("import", "-window", "root", "-crop", rows, after)
        same = subprocess.run(["compare", "-metric", "AE", before, after, "null:"],
                              capture_output=True)
        self.assertEqual(same.returncode, 0, "the rows moved: " + same.stderr.decode())

        d.run("xdotool", "windowsize", str(self.window), "500", "300")
        d.wait_for(lambda: d.window_geometry(self.window)[2:] == (500, 300), timeout=3,
                   what="the resized window")
        self.assertGreater(self.answered_after(0.5), 100)

        d.run("wmctrl", "-c", TITLE)
        self.assertEqual(self.viewer.wait(timeout=5), 0)
        self.sender.join(timeout=15)
        self.assertFalse(self.sender.is_alive())


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
