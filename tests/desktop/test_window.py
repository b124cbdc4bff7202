"""The main window on a real desktop: where it opens, its frame, dragging, staying on top and
the hover colours, driven with xdotool as a user would."""

import os
import shutil
import sys
import tempfile
import unittest

import desktop as d

EXE, VIEWER, SHOTS = sys.argv[1:4]


class MainWindow(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.workdir = tempfile.mkdtemp(prefix="lettrix-work-")
        for name in ("Banana.TXT", "apple.txt", "CHERRY.txt"):
            open(os.path.join(cls.workdir, name), "w").close()
        cls.program = d.Program(EXE, cls.workdir)
        cls.window = cls.program.start()

    @classmethod
    def tearDownClass(cls):
        cls.program.cleanup()
        shutil.rmtree(cls.workdir, ignore_errors=True)

    def client_origin(self):
        x, y, _, _ = d.window_geometry(self.window)
        return x, y

    def at(self, cx, cy):
        """Screen position of a point of the client area."""
        x, y = self.client_origin()
        return x + cx, y + cy

    def test_1_opens_at_the_top_left_without_caption_bar(self):
        x, y, w, h = d.window_geometry(self.window)
        self.assertEqual((w, h), (331, 252))
        extents = d.frame_extents(self.window)
        left, right, top, bottom = extents
        self.assertEqual((x - left, y - top), (0, 0), "frame at the screen's top-left corner")
        self.assertEqual(top, bottom, "no caption bar above the client area")
        hints = d.prop(self.window, "_MOTIF_WM_HINTS")
        decorations = int(hints.split("=")[1].split(",")[2], 0)
        self.assertEqual(decorations & ~4, 2, "border-only decorations: " + hints)
        d.screenshot(os.path.join(SHOTS, "window.png"))

    def drag_moves(self, cx, cy, dx=120, dy=80, button=1, modifiers=(), expected=(0, 0)):
        """Drags from a point of the client area and gives how far the window went, once it
        has come to rest (the window manager may still be applying the last moves)."""
        before = d.stable(self.client_origin)
        sx, sy = self.at(cx, cy)
        d.drag(sx, sy, sx + dx, sy + dy, button=button, modifiers=modifiers)
        moved = lambda: tuple(a - b for a, b in zip(self.client_origin(), before))
        try:
            d.wait_for(lambda: moved() == expected, timeout=5, what="the window to settle")
        except AssertionError:
            pass
        return tuple(a - b for a, b in zip(d.stable(self.client_origin), before))

    def test_2_drag_surfaces_move_the_window_by_the_mouse_distance(self):
        for name, point in {"title strip": (35 + 90, 10), "left strip": (12, 60),
                            "brand label": (12, 200), "work panel": (35 + 150, 240 - 10)}.items():
            with self.subTest(surface=name):
                self.assertEqual(self.drag_moves(*point, 100, 60, expected=(100, 60)), (100, 60))
                self.assertEqual(self.drag_moves(*point, -100, -60, expected=(-100, -60)),
                                 (-100, -60))

    def test_3_controls_and_other_buttons_start_no_drag(self):
        for name, point in {"file list": (35 + 200, 80), "folder tree": (35 + 60, 120),
                            "button": (35 + 262, 210), "gauge": (35 + 100, 240),
                            "lamp": (35 + 240, 242)}.items():
            with self.subTest(control=name):
                self.assertEqual(self.drag_moves(*point), (0, 0))
        for name, (button, keys) in {"right button": (3, ()), "middle button": (2, ()),
                                     "shift": (1, ("shift",)), "ctrl": (1, ("ctrl",))}.items():
            with self.subTest(drag=name):
                self.assertEqual(self.drag_moves(35 + 90, 10, button=button, modifiers=keys), (0, 0))

    def test_4_always_on_top_follows_the_lamp(self):
        lamp = self.at(35 + 206 + 5, 234 + 8)
        d.click_at(*lamp)
        d.wait_for(lambda: "_NET_WM_STATE_ABOVE" in d.net_wm_state(self.window), what="above")
        d.mouse_away()
        d.screenshot(os.path.join(SHOTS, "lamp-lit.png"))
        d.click_at(*lamp)
        d.wait_for(lambda: "_NET_WM_STATE_ABOVE" not in d.net_wm_state(self.window),
                   what="not above")
        d.mouse_away()
        d.screenshot(os.path.join(SHOTS, "lamp-dark.png"))

    def test_5_hovering_x_turns_its_caption_red(self):
        x, y = self.at(35 + 273 + 10, 10)
        d.run("xdotool", "mousemove", str(x), str(y))
        shot = os.path.join(SHOTS, "hover-x.png")
        d.wait_for(lambda: d.has_colour(shot, x - 10, y - 10, 21, 21, (255, 0, 0)),
                   what="a red X")
        d.mouse_away()
        d.wait_for(lambda: not d.has_colour(shot, x - 10, y - 10, 21, 21, (255, 0, 0)),
                   what="a black X")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
