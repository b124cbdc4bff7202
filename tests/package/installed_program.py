"""The installed program as its users meet it: started from /usr/bin by an ordinary user and by
root, moved and closed, it opens again where it was closed, with its settings in the user's
settings folder and nothing written beside it."""

import os
import shutil
import sys
import tempfile
import unittest

import desktop as d

EXE = "/usr/bin/lettrix2000"
NOBODY = 65534

# As on a desktop where the variable is unset: settings in ~/.config.
os.environ.pop("XDG_CONFIG_HOME", None)


class InstalledProgram(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="lettrix-home-")
        self.program = None

    def tearDown(self):
        if self.program:
            self.program.stop()
        shutil.rmtree(self.home, ignore_errors=True)

    def starts_saves_and_restores_as(self, uid):
        runtime = os.path.join(self.home, "runtime")
        os.mkdir(runtime, 0o700)
        for folder in (self.home, runtime):
            os.chown(folder, uid, uid)
        run_as = [] if uid == 0 else ["setpriv", f"--reuid={uid}", f"--regid={uid}",
                                      "--clear-groups", "--"]
        self.program = d.Program(EXE, self.home, installed=True, run_as=run_as,
                                 env={"HOME": self.home, "XDG_RUNTIME_DIR": runtime})
        moved, restored, status = d.moved_and_restored(self.program)
        self.assertEqual(status, 0, "closes without an error box")
        self.assertEqual(restored, moved, "opens where it was closed")
        config = os.path.join(self.home, ".config")
        stored = os.path.join(config, "lettrix2000", "lettrix2000.dat")
        self.assertEqual(d.settings_keys(stored)[:3], ["Flags", "ShowCmd", "PixelsPerInch"])
        for path in (config, os.path.dirname(stored), stored):
            self.assertEqual(os.stat(path).st_uid, uid, path)
        for folder in (config, os.path.dirname(stored)):
            self.assertEqual(os.stat(folder).st_mode & 0o777, 0o700, folder)
        beside = [name for name in os.listdir(os.path.dirname(EXE)) if "lettrix" in name]
        self.assertEqual(beside, ["lettrix2000"], "nothing written beside the program")

    def test_an_ordinary_user(self):
        self.starts_saves_and_restores_as(NOBODY)

    def test_root(self):
        self.starts_saves_and_restores_as(0)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
