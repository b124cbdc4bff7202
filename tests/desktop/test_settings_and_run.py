"""The settings file across runs and tray round trips, and the conversion run with the viewer,
driven as a user would."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import desktop as d

EXE, VIEWER, SHOTS = sys.argv[1:4]

BOX = "Lettrix! 2000"  # the error box; the main window's caption ends in a space
NAMES = ["README.TXT", "Photo 01.JPG", "apple.txt", "Mixed Case.Doc", "ZEBRA.txt"]


def names_in(folder):
    return sorted(os.listdir(folder))


class Session(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="lettrix-desktop-")
        self.workdir = os.path.join(self.scratch, "Lettrix Work")
        os.mkdir(self.workdir)
        for i, name in enumerate(NAMES):
            with open(os.path.join(self.workdir, name), "w") as f:
                f.write(f"file {i}")
        self.program = d.Program(EXE, self.workdir)

    def tearDown(self):
        self.program.cleanup()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def client(self, window, cx, cy):
        x, y, _, _ = d.window_geometry(window)
        return x + cx, y + cy

    def click(self, window, cx, cy):
        d.click_at(*self.client(window, cx, cy))
        d.settle()

    def press_lettrix(self, window):
        self.click(window, 35 + 262, 210)

    def close_with_x(self, window):
        self.click(window, 35 + 273 + 10, 10)
        self.assertEqual(self.program.wait_exit(), 0)

    def test_placement_choice_and_lamp_survive_a_restart_and_a_tray_round_trip(self):
        window = self.program.start()
        self.assertFalse(os.path.exists(self.program.settings_file))
        sx, sy = self.client(window, 35 + 90, 10)
        d.drag(sx, sy, sx + 200, sy + 150)
        d.settle()
        moved = d.window_geometry(window)
        self.click(window, 35 + 149 + 8, 211 + 8)      # "UPPERCASE"
        self.click(window, 35 + 206 + 5, 234 + 8)      # the lamp
        self.close_with_x(window)
        keys = d.settings_keys(self.program.settings_file)
        self.assertEqual(keys[:3], ["Flags", "ShowCmd", "PixelsPerInch"])
        self.assertEqual(keys[-4:], ["Visible", "lower_Checked", "upper_Checked", "atop_Lit"])
        self.assertEqual(len(keys), 11)

        window = self.program.start()
        self.assertEqual(d.window_geometry(window), moved, "opens where it was closed")
        self.assertIn("_NET_WM_STATE_ABOVE", d.net_wm_state(window), "the lamp is lit again")
        d.screenshot(os.path.join(SHOTS, "restored.png"))

        # Choose lowercase, hide and show: the stored UPPERCASE comes back, so a run raises.
        self.click(window, 35 + 149 + 8, 196 + 8)
        icon = d.hide_with_underscore(window)
        d.click_at(*icon)
        window = d.wait_for(lambda: (d.find_windows("Lettrix! 2000 ") or [None])[0],
                            what="the window back")
        d.settle()
        self.assertEqual(d.window_geometry(window), moved)
        self.press_lettrix(window)
        d.wait_for(lambda: names_in(self.workdir) == sorted(n.upper() for n in NAMES),
                   what="upper-case names")
        self.close_with_x(window)

    def test_a_copy_in_a_folder_its_user_cannot_write_keeps_its_settings_in_the_config_folder(self):
        config = os.path.join(self.scratch, "config")
        self.program.env["XDG_CONFIG_HOME"] = config
        self.program.close_folder()
        moved, restored, status = d.moved_and_restored(self.program)
        self.assertEqual(status, 0)
        self.assertEqual(restored, moved, "opens where it was closed")
        stored = os.path.join(config, "lettrix2000", "lettrix2000.dat")
        self.assertIn("atop_Lit", d.settings_keys(stored))
        for folder in (config, os.path.dirname(stored)):
            self.assertEqual(os.stat(folder).st_mode & 0o777, 0o700, folder)
        self.assertEqual(os.listdir(self.program.folder), ["lettrix2000"])

    def test_run_renames_the_listed_files_and_sends_one_record_each_to_the_viewer(self):
        output = open(os.path.join(self.scratch, "viewer-output.txt"), "w+")
        viewer = subprocess.Popen([VIEWER, "--print"], stdout=output)
        try:
            socket = os.path.join(os.environ["XDG_RUNTIME_DIR"], "trace-viewer", "main.sock")
            d.wait_for(lambda: os.path.exists(socket), what="the viewer's socket")
            window = self.program.start()
            # Started in the folder it shows, but holding nothing there.
            self.assertEqual(os.readlink(f"/proc/{self.program.process.pid}/cwd"), "/")
            self.press_lettrix(window)
            d.wait_for(lambda: names_in(self.workdir) == sorted(n.lower() for n in NAMES),
                       what="lower-case names")
            d.settle()
            self.assertEqual(d.find_windows(BOX), [], "every file renamed: no box")
            shot = os.path.join(SHOTS, "after-run.png")
            x, y = self.client(window, 35 + 2, 233)
            self.assertFalse(d.has_colour(shot, x + 2, y + 2, 20, 3, (255, 255, 0)),
                             "no bar: the gauge is back at 0%")
            self.close_with_x(window)
        finally:
            viewer.terminate()
            viewer.wait()
        output.seek(0)
        texts = [line.rstrip("\n").split("\t")[-1] for line in output if line.strip()]
        in_list_order = sorted(NAMES, key=str.lower)
        self.assertEqual(texts, [self.workdir + "/" + name for name in in_list_order])

    def test_a_run_that_kept_a_name_says_so_in_one_box(self):
        for name in ("a.txt", "A.TXT"):
            with open(os.path.join(self.workdir, name), "w") as f:
                f.write(name)
        window = self.program.start()
        self.press_lettrix(window)
        box = d.wait_for(lambda: (d.find_windows(BOX) or [None])[0], what="the error box")
        d.screenshot(os.path.join(SHOTS, "kept-a-name.png"))
        self.assertEqual(sorted(names_in(self.workdir)),
                         sorted(["A.TXT", "a.txt"] + [n.lower() for n in NAMES]))
        d.press_key_in(box, "Return")
        d.wait_for(lambda: not d.find_windows(BOX), what="the box to close")
        self.close_with_x(window)

    def test_a_card_whose_folder_is_shown_unmounts_and_the_program_goes_on(self):
        reason = d.ExfatCard.unavailable_reason()
        if reason:
            self.skipTest(reason)
        card = d.ExfatCard(self.scratch)
        try:
            photos = os.path.join(card.root, "Photos")
            os.mkdir(photos)
            with open(os.path.join(photos, "IMG_0001.JPG"), "w") as f:
                f.write("photo")
            self.program.workdir = photos
            window = self.program.start()
            self.press_lettrix(window)
            d.wait_for(lambda: names_in(photos) == ["img_0001.jpg"], what="the renamed photo")
            d.settle()
            status, said = card.unmount()
            self.assertEqual(status, 0, said)
            d.settle()
            self.assertIsNone(self.program.process.poll(), "the program goes on")
            self.assertEqual(d.find_windows("Lettrix! 2000 "), [window])
            self.press_lettrix(window)
            self.assertEqual(d.find_windows(BOX), [], "nothing listed, nothing to say")
            self.close_with_x(window)
        finally:
            card.remove()


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
