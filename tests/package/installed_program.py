"""The installed program as its users meet it, on the system in the folder that the first argument
names (see install-run-remove): started from /usr/bin there by an ordinary user and by root,
moved and closed, it opens again where it was closed, with its settings in the user's settings
folder and nothing written beside it."""

import os
import shutil
import sys
import tempfile
import unittest

import desktop as d

ROOT = sys.argv[1]
EXE = "/usr/bin/lettrix2000"
NOBODY = 65534

# As on a desktop where the variable is unset: settings in ~/.config.
os.environ.pop("XDG_CONFIG_HOME", None)


def outside(path):
    """Where a path of that system is seen from here."""
    return os.path.join(ROOT, path.lstrip("/"))


class InstalledProgram(unittest.TestCase):
    def setUp(self):
        self.home = "/" + os.path.relpath(tempfile.mkdtemp(prefix="home-", dir=outside("/tmp")),
                                          ROOT)
        self.program = None

    def tearDown(self):
        if self.program:
            self.program.stop()
        shutil.rmtree(outside(self.home), ignore_errors=True)

    def starts_saves_and_restores_as(self, uid):
        runtime = os.path.join(self.home, "runtime")
        os.mkdir(outside(runtime), 0o700)
        for folder in (self.home, runtime):
            os.chown(outside(folder), uid, uid)
        run_as = ["chroot", ROOT]
        if uid != 0:
            run_as += d.as_user(uid)
        self.program = d.Program(EXE, outside(self.home), installed=True, run_as=run_as,
                                 env={"HOME": self.home, "XDG_RUNTIME_DIR": runtime})
        moved, restored, status = d.moved_and_restored(self.program)
        self.assertEqual(status, 0, "closes without an error box")
        self.assertEqual(restored, moved, "opens where it was closed")
        config = outside(os.path.join(self.home, ".config"))
        stored = os.path.join(config, "lettrix2000", "lettrix2000.dat")
        self.assertEqual(d.settings_keys(stored)[:3], ["Flags", "ShowCmd", "PixelsPerInch"])
        for path in (config, os.path.dirname(stored), stored):
            self.assertEqual(os.stat(path).st_uid, uid, path)
        for folder in (config, os.path.dirname(stored)):
            self.assertEqual(os.stat(folder).st_mode & 0o777, 0o700, folder)
        bin_folder = outside(os.path.dirname(EXE))
        beside = [name for name in os.listdir(bin_folder) if "lettrix" in name]
        self.assertEqual(beside, ["lettrix2000"], "nothing written beside the program")

    def test_an_ordinary_user(self):
        self.starts_saves_and_restores_as(NOBODY)

    def test_root(self):
        self.starts_saves_and_restores_as(0)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
