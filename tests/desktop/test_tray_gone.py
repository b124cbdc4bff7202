"""A tray that goes away while the window is hidden in it, as a panel that crashes does, and one
that comes back: the window manager of the desktop, whose tray it is, is stopped and started."""

import os
import sys
import unittest

import desktop as d

EXE, VIEWER, SHOTS = sys.argv[1:4]


class TrayGone(unittest.TestCase):
    def setUp(self):
        self.program = d.program_in_work_folder(self, EXE)

    def test_the_hidden_window_comes_back_and_a_new_tray_takes_the_icon(self):
        window = self.program.start()
        d.hide_with_underscore(window)
        away = d.WindowManagerAway()
        try:
            # Before, no window was mapped and no icon shown: only kill ended the program.
            d.wait_for(lambda: d.find_windows("Lettrix! 2000 "), what="the window back")
            d.screenshot(os.path.join(SHOTS, "tray-gone.png"))
            away.back()
            d.wait_for(lambda: d.in_taskbar(window), what="the new window manager's frame")
            icon = d.hide_with_underscore(window)
            d.screenshot(os.path.join(SHOTS, "new-tray.png"))
            d.click_at(*icon)
            d.wait_for(lambda: d.find_windows("Lettrix! 2000 "), what="the window from the tray")
            x, y, _, _ = d.window_geometry(window)
            d.click_at(x + 35 + 273 + 10, y + 10)  # "X"
            self.assertEqual(self.program.wait_exit(), 0)
        finally:
            away.end()


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
