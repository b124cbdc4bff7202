"""Where the window opens from the settings file, what the window manager may do to it, and how
a session's end and Qt's own command-line options meet it, on a desktop with frames."""

import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import desktop as d

EXE, VIEWER, SHOTS = sys.argv[1:4]

AT_300_200 = "300,200,639,460"  # a frame rectangle at 300,200; only its corner is read
BOX = "Lettrix! 2000"  # the error box; the main window's caption ends in a space


class Placement(unittest.TestCase):
    def setUp(self):
        self.program = d.program_in_work_folder(self, EXE)
        self.workdir = self.program.workdir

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
        window = self.program.start(**kwargs)
        self.extents = d.frame_extents(window)
        return window

    def assert_stored_frame_at(self, left, top):
        """NormPos is the real frame: the client area and the frame extents that the window
        manager published, as xprop read them while the window was up."""
        frame_left, frame_right, frame_top, frame_bottom = self.extents
        right = left + frame_left + 331 + frame_right
        bottom = top + frame_top + 252 + frame_bottom
        self.assertEqual(self.stored_norm_pos(), f"{left},{top},{right},{bottom}")

    def test_start_and_close_keep_the_placement_lit_or_not(self):
        for lit in (False, True):
            with self.subTest(lit=lit):
                self.store(AT_300_200, lit)
                for _ in range(2):
                    window = self.start()
                    self.assertEqual(d.frame_origin(window), (300, 200))
                    self.close_with_x(window)
                    self.assert_stored_frame_at(300, 200)

    def test_the_file_gives_the_corner_only_and_never_the_size(self):
        cases = {"100,100,200,150": (100, 100),
                 "10,20": (10, 20),
                 "500,500,501,501": (500, 500),
                 "0,0,328,222": (0, 0),                      # squeezed on a small screen once
                 "0,0,1032,750": (0, 0),                     # larger than the screen
                 "800,100,1000,300": (0, 0),                 # off the screen at the window's size
                 "900,100,1239,360": (0, 0),                 # partly off the screen
                 "300,10,200,400": (0, 0)}                   # right not beyond left
        for stored, origin in cases.items():
            with self.subTest(NormPos=stored):
                self.store(stored)
                window = self.start()  # visible and in the taskbar
                self.assertEqual(d.frame_origin(window), origin)
                self.assertEqual(d.window_geometry(window)[2:], (331, 252))
                self.close_with_x(window)
                self.assert_stored_frame_at(*origin)

    def test_a_size_that_another_program_asks_for_is_undone_at_once(self):
        self.store(AT_300_200)
        window = self.start()
        asks = {"xdotool windowsize": ("xdotool", "windowsize", str(window), "500", "400"),
                "wmctrl -e": ("wmctrl", "-i", "-r", str(window), "-e", "0,-1,-1,600,500")}
        for name, command in asks.items():
            with self.subTest(ask=name):
                d.run(*command)
                time.sleep(0.3)
                self.assertEqual(d.stable(lambda: d.window_geometry(window))[2:], (331, 252))
        self.close_with_x(window)
        self.assert_stored_frame_at(300, 200)

    def test_on_a_screen_smaller_than_the_window_it_keeps_its_size_in_the_corner(self):
        self.store(AT_300_200)
        d.set_screen_size(320, 240)
        try:
            window = self.start()
            # Sized down by the window manager as it maps the window, and sized back once.
            x, y, width, height = d.stable(lambda: d.window_geometry(window), reads=5)
            self.assertEqual((width, height), (331, 252))
            # The window manager may put the frame off the screen to show all of the client.
            left, _, top, _ = d.frame_extents(window)
            self.assertIn(d.frame_origin(window), ((0, 0), (-left, -top)))
            self.assertEqual((x, y), d.stable(lambda: d.window_geometry(window))[:2])
            self.close_with_x(window)
        finally:
            d.set_screen_size(1024, 768)
        stored = [int(n) for n in self.stored_norm_pos().split(",")]
        self.assert_stored_frame_at(stored[0], stored[1])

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
        self.assert_stored_frame_at(300, 200)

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
                self.assert_stored_frame_at(*moved)

    def test_a_window_destroyed_by_another_client_ends_the_program_as_a_close(self):
        for hidden in (False, True):
            with self.subTest(hidden=hidden):
                self.store(AT_300_200)
                window = self.start()
                if hidden:
                    d.hide_with_underscore(window)
                d.run("xdotool", "windowclose", str(window))  # XDestroyWindow
                # Before, the program went on with no window at all.
                self.assertEqual(self.program.wait_exit(), 0)
                self.assert_stored_frame_at(300, 200)
                self.assertEqual(d.tray_icon(), None)

    def test_a_sessions_end_closes_an_open_box_and_does_not_wait(self):
        for name in ("a.txt", "A.TXT"):
            with open(os.path.join(self.workdir, name), "w") as f:
                f.write(name)
        self.store(AT_300_200)
        window = self.start()
        x, y, _, _ = d.window_geometry(window)
        d.click_at(x + 35 + 262, y + 210)  # "Lettrix!": a.txt keeps its name, in a box
        d.wait_for(lambda: d.find_windows(BOX), what="the run's error box")
        self.program.process.send_signal(signal.SIGTERM)
        # Before, the program waited for the box's OK, however long that took.
        self.assertEqual(self.program.wait_exit(timeout=5), 0)
        self.assert_stored_frame_at(300, 200)

    def test_a_sessions_end_writes_a_failed_save_to_standard_error_and_exits_with_1(self):
        for sent in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sent.name):
                self.program.stop()
                os.makedirs(self.program.settings_file, exist_ok=True)  # cannot be written
                with tempfile.TemporaryFile() as errors:
                    self.start(stderr=errors)
                    self.program.process.send_signal(sent)
                    self.assertEqual(self.program.wait_exit(timeout=5), 1)
                    errors.seek(0)
                    said = errors.read().decode()
                self.assertEqual(said.count("Unable to write to "), 1, said)
                self.assertEqual(d.find_windows(BOX), [])

    def test_a_sessions_end_while_the_failed_saves_box_is_open(self):
        os.makedirs(self.program.settings_file)
        with tempfile.TemporaryFile() as errors:
            window = self.start(stderr=errors)
            x, y, _, _ = d.window_geometry(window)
            d.click_at(x + 35 + 273 + 10, y + 10)  # "X"
            d.wait_for(lambda: d.find_windows(BOX), what="the failed save's box")
            self.program.process.send_signal(signal.SIGTERM)
            # Closed unanswered: its text is said where someone may still read it.
            self.assertEqual(self.program.wait_exit(timeout=5), 1)
            errors.seek(0)
            self.assertIn("Unable to write to ", errors.read().decode())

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
