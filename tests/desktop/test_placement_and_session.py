"""Where the window opens from the settings file, what the window manager may do to it, and how
a session's end and Qt's own command-line options meet it, on a desktop with frames."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import desktop as d

EXE, VIEWER, SHOTS = sys.argv[1:4]

AT_300_200 = "300,200,639,460"  # the frame rectangle of a window whose client is 331 x 252


class Placement(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="lettrix-work-")
        self.program = d.Program(EXE, self.workdir)

    def tearDown(self):
        self.program.cleanup()
        shutil.rmtree(self.workdir, ignore_errors=True)

    def store(self, norm_pos, lit=False):
        with open(self.program.settings_file, "wb") as f:
            f.write(f"[MAIN]\r\nNormPos={norm_pos}\r\natop_Lit={lit}\r\n".encode())

    def stored_norm_pos(self):
        lines = d.read_settings(self.program.settings_file).split("\r\n")
        return [line.split("=", 1)[1] for line in lines if line.startswith("NormPos=")][0]

    def close_with_x(self, window):
        x, y, _, _ = d.window_geometry(window)
        d.click_at(x + 35 + 273 + 10, y + 10)
        self.assertEqual(self.program.wait_exit(), 0)

    def start(self, **kwargs):
        """Starts the program; a case that failed leaves no window behind for this one."""
        self.program.stop()
        return self.program.start(**kwargs)

    def test_start_and_close_keep_the_placement_lit_or_not(self):
        for lit in (False, True):
            with self.subTest(lit=lit):
                self.store(AT_300_200, lit)
                for _ in range(2):
                    window = self.start()
                    self.assertEqual(d.frame_origin(window), (300, 200))
                    self.close_with_x(window)
                    self.assertEqual(self.stored_norm_pos(), AT_300_200)

    def test_an_unusable_rectangle_gives_the_default_placement(self):
        cases = {"500,500,501,501": ((0, 0), (331, 252)),
                 "0,0,99999999999,-5": ((0, 0), (331, 252)),
                 "0,0,1032,750": ((0, 0), (331, 252)),       # larger than the screen
                 "900,100,1239,360": ((0, 0), (331, 252)),   # partly off the screen
                 "10,20": ((10, 20), (321, 232))}            # up to the default's corner
        for stored, (origin, client) in cases.items():
            with self.subTest(NormPos=stored):
                self.store(stored)
                window = self.start()  # visible and in the taskbar
                self.assertEqual(d.frame_origin(window), origin)
                self.assertEqual(d.window_geometry(window)[2:], client)
                self.close_with_x(window)

    def test_full_screen_and_maximise_are_turned_down(self):
        self.store(AT_300_200)
        window = self.start()
        before = d.window_geometry(window)
        asks = {"wmctrl full screen": ("wmctrl", "-i", "-r", str(window), "-b", "add,fullscreen"),
                "window manager's key": ("xdotool", "key", "alt+F11"),
                "wmctrl maximise": ("wmctrl", "-i", "-r", str(window), "-b",
                                    "add,maximized_vert,maximized_horz")}
        for name, command in asks.items():
            with self.subTest(ask=name):
                d.run(*command)
                time.sleep(0.5)
                self.assertEqual(d.stable(lambda: d.window_geometry(window)), before)
                state = d.net_wm_state(window)
                self.assertNotIn("FULLSCREEN", state)
                self.assertNotIn("MAXIMIZED", state)
        self.close_with_x(window)
        self.assertEqual(self.stored_norm_pos(), AT_300_200)

    def test_a_sessions_end_closes_the_window_as_x_does(self):
        for sent, hidden in ((signal.SIGTERM, False), (signal.SIGHUP, True)):
            with self.subTest(signal=sent.name, hidden=hidden):
                self.store(AT_300_200)
                window = self.start()
                sx, sy, _, _ = d.window_geometry(window)
                d.drag(sx + 35 + 90, sy + 10, sx + 35 + 190, sy + 60)
                moved = d.stable(lambda: d.frame_origin(window))
                self.assertNotEqual(moved, (300, 200))
                if hidden:
                    d.hide_with_underscore(window)
                self.program.process.send_signal(sent)
                self.assertEqual(self.program.wait_exit(), 0)
                left, top = moved
                self.assertEqual(self.stored_norm_pos(),
                                 f"{left},{top},{left + 339},{top + 260}")

    def test_qt_options_on_the_command_line_are_refused_and_reach_no_window(self):
        # Mirrored, the strip would be on the right and "X" elsewhere; Qt never sees the option.
        for option in ("-reverse", "-style=windows", "--platform=offscreen"):
            with self.subTest(option=option):
                refused = subprocess.run([self.program.exe, option], capture_output=True,
                                         text=True, timeout=10)
                self.assertEqual(refused.returncode, 2)
                self.assertIn("Usage: lettrix2000 [FOLDER]", refused.stderr)
        self.assertEqual(d.find_windows("Lettrix! 2000 "), [])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
