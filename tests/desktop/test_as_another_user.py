"""The program run by root as an ordinary user, from a copy in that user's own folder, as tests of
permissions run it: it opens, moves and closes, and opens again where it was closed, with its
settings file beside the copy, the user's."""

import os
import shutil
import sys
import tempfile
import unittest

import desktop as d

EXE, VIEWER, SHOTS = sys.argv[1:4]


@unittest.skipIf(os.geteuid() != 0, "needs root to run the program as another user")
class AsAnotherUser(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="lettrix-work-")
        os.chmod(self.workdir, 0o755)
        self.addCleanup(shutil.rmtree, self.workdir, ignore_errors=True)
        self.program = d.Program(EXE, self.workdir, user=d.NOBODY)
        self.addCleanup(self.program.cleanup)

    def test_keeps_its_placement_beside_the_users_copy(self):
        moved, restored, status = d.moved_and_restored(self.program)
        self.assertEqual(status, 0, "closes without an error box")
        self.assertEqual(restored, moved, "opens where it was closed")
        self.assertEqual(os.stat(self.program.settings_file).st_uid, d.NOBODY)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
