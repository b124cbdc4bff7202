"""Hiding to the tray and coming back, and ending the program from the tray's menu."""

import os
import sys
import unittest

import desktop as d

EXE, VIEWER, SHOTS = sys.argv[1:4]


class Tray(unittest.TestCase):
    def setUp(self):
        self.program = d.program_in_work_folder(self, EXE)
        self.window = self.program.start()

    def hide_to_tray(self):
        return d.hide_with_underscore(self.window)

    def test_hide_shows_the_tray_icon_and_a_click_brings_the_window_back(self):
        self.assertTrue(d.in_taskbar(self.window))
        self.assertIsNone(d.tray_icon(), "no tray icon while the window is shown")
        icon = self.hide_to_tray()
        self.assertFalse(d.in_taskbar(self.window))
        d.screenshot(os.path.join(SHOTS, "hidden-in-tray.png"))
        d.click_at(*icon)
        d.wait_for(lambda: d.find_windows("Lettrix! 2000 "), what="the window to come back")
        d.wait_for(lambda: d.in_taskbar(self.window), what="the taskbar entry")
        d.wait_for(lambda: d.tray_icon() is None, what="the tray icon to go")
        d.screenshot(os.path.join(SHOTS, "back-from-tray.png"))

    def test_exit_module_from_the_tray_menu_saves_and_ends_the_program(self):
        icon = self.hide_to_tray()
        d.click_at(*icon, button=3)
        d.wait_for(lambda: d.popup_shown({self.window}), what="the tray menu")
        self.assertFalse(d.find_windows("Lettrix! 2000 "), "a right click raises no click")
        d.choose_menu_item({self.window}, "Exit Module", os.path.join(SHOTS, "tray-menu.png"))
        self.assertEqual(self.program.wait_exit(), 0)
        keys = d.settings_keys(self.program.settings_file)
        self.assertEqual(len(keys), 11, keys)
        self.assertIsNone(d.wait_for(lambda: d.tray_icon() is None, what="no icon") and None)

    def test_exit_module_from_the_window_context_menu_saves_and_ends_the_program(self):
        x, y, _, _ = d.window_geometry(self.window)
        d.click_at(x + 35 + 150, y + 240, button=3)
        d.choose_menu_item({self.window}, "Exit Module", os.path.join(SHOTS, "context-menu.png"))
        self.assertEqual(self.program.wait_exit(), 0)
        self.assertEqual(len(d.settings_keys(self.program.settings_file)), 11)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
