"""Undo Last Run through the real window: Ctrl+Z after a run, the pop-up menu's item after a
restart, and a run killed mid-way on an exFAT card taken back after the next start."""

import os
import shutil
import signal
import sys
import tempfile
import unittest

import desktop as d

EXE, VIEWER, SHOTS = sys.argv[1:4]

NAMES = ["My Notes.TXT", "Photo.JPG", "README.md", "caf\udce9 \udcff.TXT"]
LONG_NAMES = [f"Long_{i:04d}_" + "X" * 241 + ".JPG" for i in range(1500)]


def names_in(folder):
    return sorted(os.listdir(os.fsencode(folder)))


def make_files(folder, names):
    for name in names:
        with open(os.path.join(os.fsencode(folder), os.fsencode(name)), "wb") as f:
            f.write(os.fsencode(name))


class Undo(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="lettrix-undo-")
        self.card = None

    def tearDown(self):
        self.program.cleanup()
        if self.card:
            self.card.remove()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def start_in(self, folder, names):
        os.mkdir(folder)
        make_files(folder, names)
        self.folder = folder
        self.before = names_in(folder)
        self.program = d.Program(EXE, folder)
        self.journal = os.path.join(self.program.folder, "lettrix2000.undo")
        return self.program.start()

    def press_lettrix(self, window):
        x, y, _, _ = d.window_geometry(window)
        d.click_at(x + 35 + 262, y + 210)

    def choose_undo_from_the_menu(self, window):
        """The window's pop-up menu: "Undo Last Run" above "Exit Module"."""
        x, y, _, _ = d.window_geometry(window)
        d.click_at(x + 35 + 200, y + 120, button=3)
        d.choose_menu_item({window}, "Undo Last Run", os.path.join(SHOTS, "undo-menu.png"))

    def assert_taken_back(self, timeout=10):
        d.wait_for(lambda: names_in(self.folder) == self.before, timeout=timeout,
                   what="the old names back")
        d.wait_for(lambda: not os.path.exists(self.journal), what="the journal removed")

    def test_ctrl_z_takes_a_run_back(self):
        window = self.start_in(os.path.join(self.scratch, "Notes"), NAMES)
        self.press_lettrix(window)
        d.wait_for(lambda: names_in(self.folder) == sorted(n.lower() for n in self.before),
                   what="the run")
        d.run("xdotool", "windowfocus", "--sync", str(window))
        d.run("xdotool", "key", "ctrl+z")
        self.assert_taken_back()

    def test_the_menu_item_takes_the_run_back_after_a_restart(self):
        window = self.start_in(os.path.join(self.scratch, "Notes"), NAMES)
        self.press_lettrix(window)
        d.wait_for(lambda: os.path.exists(self.journal), what="the journal")
        x, y, _, _ = d.window_geometry(window)
        d.click_at(x + 35 + 273 + 10, y + 10)
        self.assertEqual(self.program.wait_exit(), 0)
        self.choose_undo_from_the_menu(self.program.start())
        self.assert_taken_back()

    @unittest.skipIf(d.ExfatCard.unavailable_reason(), d.ExfatCard.unavailable_reason())
    def test_a_run_killed_on_exfat_is_taken_back_whole_after_the_next_start(self):
        self.card = d.ExfatCard(self.scratch, megabytes=256)
        window = self.start_in(os.path.join(self.card.root, "DCIM"), LONG_NAMES)
        self.press_lettrix(window)
        d.wait_for(lambda: any(n.startswith(b"long_") for n in names_in(self.folder)),
                   what="the run to start")
        self.program.process.send_signal(signal.SIGKILL)
        self.program.process.wait()
        self.assertNotEqual(names_in(self.folder), self.before, "nothing renamed before the kill")
        self.choose_undo_from_the_menu(self.program.start())
        self.assert_taken_back(timeout=120)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
