"""The running program as assistive tools see it through the accessibility bus: roles, names,
states and values, the actions they perform, and the keyboard path through the window."""

import os
import shutil
import sys
import tempfile
import unittest

import pyatspi

import desktop as d

EXE, VIEWER, SHOTS = sys.argv[1:4]

NAMES = ["README.TXT", "apple.txt", "Mixed Case.Doc"]

# What Tab visits after the strip, the window's first focus; the radio buttons are one stop,
# the checked one.
TAB_STOPS = [("radio button", "lowercase"), ("push button", "Lettrix!"), ("tree", "Folders"),
             ("list", "Files"), ("check box", "Always On Top"), ("push button", "Hide to tray"),
             ("push button", "Close"), ("panel", "Brand strip")]


controls, actions, perform = d.accessible_controls, d.accessible_actions, d.perform_action


def states(node):
    return set(node.getState().getStates())


class Accessibility(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.bus = d.start_accessibility_bus()
        cls.workdir = tempfile.mkdtemp(prefix="lettrix-work-")
        for name in NAMES:
            open(os.path.join(cls.workdir, name), "w").close()
        cls.program = d.Program(EXE, cls.workdir)
        cls.window = cls.program.start(env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        cls.app = d.wait_for(cls.application, what="the program on the accessibility bus")

    @classmethod
    def tearDownClass(cls):
        cls.program.cleanup()
        shutil.rmtree(cls.workdir, ignore_errors=True)
        cls.bus.terminate()
        cls.bus.wait()

    application = staticmethod(d.accessible_application)

    def find(self, role_name, name):
        found = d.accessible_named(self.app, role_name, name)
        self.assertEqual(len(found), 1, f"one {role_name} {name!r}")
        return found[0]

    def focused(self):
        found = [n for n in controls(self.app) if pyatspi.STATE_FOCUSED in states(n)]
        return [(n.getRoleName(), n.name) for n in found]

    def test_1_every_control_has_its_role_name_and_states(self):
        frame = self.app[0]
        self.assertEqual((frame.getRoleName(), frame.name), ("frame", "Lettrix! 2000 "))
        for name in ("O R V O S O F T", "by the Lettrix team", "Lettrix! 2000 "):
            self.find("label", name)
        self.find("tree", "Folders")
        self.find("list", "Files")
        strip = self.find("panel", "Brand strip")
        self.assertIn(pyatspi.STATE_FOCUSED, states(strip), "the window's first focus")
        for name in ("Hide to tray", "Close"):
            with self.subTest(button=name):
                button = self.find("push button", name)
                self.assertIn(pyatspi.STATE_FOCUSABLE, states(button))
                self.assertIn("Press", actions(button))
        lamp = self.find("check box", "Always On Top")
        self.assertIn(pyatspi.STATE_FOCUSABLE, states(lamp))
        self.assertNotIn(pyatspi.STATE_CHECKED, states(lamp))
        self.assertIn("Toggle", actions(lamp))
        gauge = self.find("progress bar", "Progress")
        value = gauge.queryValue()
        self.assertEqual((value.minimumValue, value.currentValue, value.maximumValue), (0, 0, 100))

    def test_2_toggling_the_lamp_sets_and_clears_always_on_top(self):
        lamp = self.find("check box", "Always On Top")
        perform(lamp, "Toggle")
        d.wait_for(lambda: "_NET_WM_STATE_ABOVE" in d.net_wm_state(self.window), what="above")
        d.wait_for(lambda: pyatspi.STATE_CHECKED in states(lamp), what="the box checked")
        perform(lamp, "Toggle")
        d.wait_for(lambda: "_NET_WM_STATE_ABOVE" not in d.net_wm_state(self.window),
                   what="not above")
        d.wait_for(lambda: pyatspi.STATE_CHECKED not in states(lamp), what="the box cleared")

    def test_2b_pressing_hide_to_tray_hides_the_window_until_the_tray_icon_is_clicked(self):
        perform(self.find("push button", "Hide to tray"), "Press")
        d.wait_for(lambda: not d.find_windows("Lettrix! 2000 "), what="the window to hide")
        d.click_at(*d.wait_for(d.tray_icon, timeout=20, what="the tray icon"))
        type(self).window = d.wait_for(lambda: (d.find_windows("Lettrix! 2000 ") or [None])[0],
                                       what="the window back")

    def test_3_pressing_lettrix_renames_the_files(self):
        perform(self.find("push button", "Lettrix!"), "Press")
        d.wait_for(lambda: sorted(os.listdir(self.workdir)) == sorted(n.lower() for n in NAMES),
                   what="lower-case names")
        gauge = self.find("progress bar", "Progress")
        d.wait_for(lambda: gauge.queryValue().currentValue == 0, what="the gauge back at 0%")

    def test_3b_the_full_path_and_what_a_click_does_are_read_out(self):
        tree = self.find("tree", "Folders")
        selected = [row for row in tree if row is not None and pyatspi.STATE_SELECTED in states(row)]
        self.assertEqual(len(selected), 1)
        selected = selected[0]
        self.assertEqual((selected.name, selected.description),
                         (os.path.basename(self.workdir), self.workdir))
        button = self.find("push button", "Lettrix!")
        self.assertEqual(button.description,
                         f"Renames the {len(NAMES)} files of {self.workdir} to lowercase")
        # No control is named by blanks alone, such as the work panel's caption.
        self.assertEqual([n.getRoleName() for n in controls(self.app)
                          if n.name and not n.name.strip()], [])

    def test_3c_enter_on_the_button_runs_and_the_runs_controls_say_they_are_disabled(self):
        many = [f"DSC_{i:05d}.JPG" for i in range(20000)]
        for name in many:
            open(os.path.join(self.workdir, name), "w").close()
        button = self.find("push button", "Lettrix!")
        d.wait_for(lambda: button.description.startswith(f"Renames the {len(many) + len(NAMES)} "),
                   what="the list to follow the folder")
        run_controls = [button, self.find("radio button", "lowercase"),
                        self.find("radio button", "UPPERCASE"), self.find("tree", "Folders"),
                        self.find("list", "Files")]
        d.run("xdotool", "windowactivate", "--sync", str(self.window))
        for _ in TAB_STOPS[:TAB_STOPS.index(("push button", "Lettrix!")) + 1]:
            d.run("xdotool", "key", "Tab")
        d.wait_for(lambda: self.focused() == [("push button", "Lettrix!")],
                   what="the focus on Lettrix!")
        d.run("xdotool", "key", "KP_Enter")
        disabled = d.wait_for(
            lambda: all(pyatspi.STATE_ENABLED not in states(n) and
                        pyatspi.STATE_SENSITIVE not in states(n) for n in run_controls),
            timeout=20, what="the run's controls disabled")
        self.assertTrue(disabled)
        d.screenshot(os.path.join(SHOTS, "accessibility-run-disabled.png"))
        d.wait_for(lambda: all(name.islower() for name in os.listdir(self.workdir)),
                   timeout=60, what="every name converted")
        d.wait_for(lambda: all(pyatspi.STATE_ENABLED in states(n) for n in run_controls),
                   what="the run's controls enabled again")
        d.wait_for(lambda: self.focused() == [("push button", "Lettrix!")],
                   what="the focus back on Lettrix!")
        # Back to the window's first focus for the keyboard's round.
        d.run("xdotool", "key", "shift+Tab", "shift+Tab")
        d.wait_for(lambda: self.focused() == [("panel", "Brand strip")], what="the strip's focus")

    def test_4_the_keyboard_reaches_every_control_and_acts_on_the_new_stops(self):
        d.run("xdotool", "windowactivate", "--sync", str(self.window))
        d.wait_for(lambda: self.focused() == [("panel", "Brand strip")], what="the strip's focus")
        for index, stop in enumerate(TAB_STOPS):
            d.run("xdotool", "key", "Tab")
            d.wait_for(lambda: self.focused() == [stop], what=f"the focus on {stop}")
            d.screenshot(os.path.join(SHOTS, f"focus-{index + 1}-{stop[1].replace(' ', '-')}.png"))
            if stop[1] == "Always On Top":
                d.run("xdotool", "key", "space")
                d.wait_for(lambda: "_NET_WM_STATE_ABOVE" in d.net_wm_state(self.window),
                           what="above after Space")
                d.run("xdotool", "key", "Return")
                d.wait_for(lambda: "_NET_WM_STATE_ABOVE" not in d.net_wm_state(self.window),
                           what="not above after Enter")
        # Tab round to "_" again: Space hides the window to the tray.
        for _ in TAB_STOPS[:TAB_STOPS.index(("push button", "Hide to tray")) + 1]:
            d.run("xdotool", "key", "Tab")
        d.wait_for(lambda: self.focused() == [("push button", "Hide to tray")], what="the focus on _")
        d.run("xdotool", "key", "space")
        d.wait_for(lambda: not d.find_windows("Lettrix! 2000 "), what="the window to hide")
        d.click_at(*d.wait_for(d.tray_icon, timeout=20, what="the tray icon"))
        window = d.wait_for(lambda: (d.find_windows("Lettrix! 2000 ") or [None])[0],
                            what="the window back")
        d.run("xdotool", "windowactivate", "--sync", str(window))
        d.wait_for(lambda: self.focused() == [("push button", "Hide to tray")],
                   what="the focus kept on _")
        d.run("xdotool", "key", "Tab")
        d.wait_for(lambda: self.focused() == [("push button", "Close")], what="the focus on X")
        d.run("xdotool", "key", "Return")
        self.assertEqual(self.program.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
