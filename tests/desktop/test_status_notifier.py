"""The tray icon on a desktop that offers StatusNotifierItem rather than an X tray, as KDE
Plasma does: a stand-in watcher and host on the test's own session bus."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import desktop as d

EXE, VIEWER, SHOTS = sys.argv[1:4]
HERE = os.path.dirname(os.path.abspath(__file__))


def bus_has(name):
    out = d.run("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                "org.freedesktop.DBus.NameHasOwner", f"string:{name}", check=False)
    return "true" in out


class StatusNotifier(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="lettrix-work-")
        self.items = os.path.join(self.workdir, "items")
        self.watcher = subprocess.Popen([sys.executable,
                                         os.path.join(HERE, "status_notifier_watcher.py"),
                                         self.items])
        d.wait_for(lambda: bus_has("org.kde.StatusNotifierWatcher"), what="the watcher")
        self.program = d.Program(EXE, self.workdir)
        self.window = self.program.start()

    def tearDown(self):
        self.program.cleanup()
        if self.watcher.poll() is None:
            self.watcher.terminate()
            self.watcher.wait()
        shutil.rmtree(self.workdir, ignore_errors=True)

    def hide(self):
        x, y, _, _ = d.window_geometry(self.window)
        d.click_at(x + 35 + 252 + 10, y + 10)  # "_"
        d.wait_for(lambda: not d.find_windows("Lettrix! 2000 "), what="the window to hide")

    def registered(self):
        if not os.path.exists(self.items):
            return []
        with open(self.items) as f:
            return f.read().split()

    def test_the_item_brings_the_window_back_and_a_watcher_that_goes_does_too(self):
        # The icon registers afresh each time the window hides.
        before = len(self.registered())
        self.hide()
        item = d.wait_for(lambda: self.registered()[before:],
                          what="the item registered with the watcher")[-1]
        self.assertIsNone(d.tray_icon(), "the icon is the desktop's item, not in the X tray")
        # As the panel does on a click; the reply says the item has acted on it.
        d.run("dbus-send", "--session", "--print-reply", f"--dest={item}", "/StatusNotifierItem",
              "org.kde.StatusNotifierItem.Activate", "int32:0", "int32:0")
        d.wait_for(lambda: d.find_windows("Lettrix! 2000 "), what="the window from the item")

        self.hide()
        self.watcher.terminate()  # the panel's tray went away
        self.watcher.wait()
        d.wait_for(lambda: d.find_windows("Lettrix! 2000 "), what="the window back")
        x, y, _, _ = d.window_geometry(self.window)
        d.click_at(x + 35 + 273 + 10, y + 10)  # "X"
        self.assertEqual(self.program.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
