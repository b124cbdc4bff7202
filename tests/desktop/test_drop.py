"""Folders dropped on the window from an XDND source, as from a file manager: a folder, and the
folder of a file, are selected in the tree as the folder argument is, and a run then renames
there; anything else is refused and changes nothing."""

import os
import shutil
import sys
import tempfile
import unittest
from urllib.parse import quote

import desktop as d
import xdnd

EXE, VIEWER, SHOTS = sys.argv[1:4]


def uri(path):
    return "file://" + quote(path)


class Drop(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="lettrix-drop-")
        for folder, name in (("Start", "START.TXT"), ("Folder", "FOLDER.TXT"),
                             ("Other", "FILE.TXT"), (".hidden", "HIDDEN.TXT")):
            os.mkdir(self.at(folder))
            open(self.at(folder, name), "w").close()
        self.program = d.Program(EXE, self.at("Start"))
        self.window = self.program.start()

    def tearDown(self):
        self.program.cleanup()
        shutil.rmtree(self.root, ignore_errors=True)

    def at(self, *names):
        return os.path.join(self.root, *names)

    def drop(self, *uris):
        x, y, _, _ = d.window_geometry(self.window)
        return xdnd.drop(list(uris), self.window, x + 35 + 220, y + 100)  # on the file list

    def drop_accepted(self, *uris):
        # The window takes no drop while a run goes on, and a run's last rename shows on disk
        # before the run has ended: the drop is offered again until then.
        d.wait_for(lambda: self.drop(*uris), what=f"{uris} taken once the run has ended")

    def run_renames(self, folder, before, after):
        x, y, _, _ = d.window_geometry(self.window)
        d.click_at(x + 35 + 262, y + 210)  # "Lettrix!", lowercase
        d.wait_for(lambda: os.listdir(self.at(folder)) == [after],
                   what=f"{before} in {folder} renamed")

    def test_a_dropped_folder_or_file_selects_its_folder_and_nothing_else_is_taken(self):
        refused = {"two folders": (uri(self.at("Folder")), uri(self.at("Other"))),
                   "a web page": ("https://example.org/Folder",),
                   "a hidden folder": (uri(self.at(".hidden")),),
                   "a path that is not there": (uri(self.at("Gone")),)}
        for why, uris in refused.items():
            with self.subTest(refused=why):
                self.assertFalse(self.drop(*uris))
        self.run_renames("Start", "START.TXT", "start.txt")

        self.drop_accepted(uri(self.at("Folder")))
        d.screenshot(os.path.join(SHOTS, "dropped-folder.png"))
        self.run_renames("Folder", "FOLDER.TXT", "folder.txt")
        self.drop_accepted(uri(self.at("Other", "FILE.TXT")))
        self.run_renames("Other", "FILE.TXT", "file.txt")
        self.assertEqual(os.listdir(self.at(".hidden")), ["HIDDEN.TXT"])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
