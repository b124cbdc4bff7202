"""What a click converts: the list is always the selected folder's, follows it as others change
it, and follows the folder where it moves; the start folder on the command line. Every case
runs the conversion after the change, and the names after the run prove what was converted.
Folders that an ordinary user cannot read bind only an ordinary user, so as root the program
runs as user nobody."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import desktop as d

EXE, VIEWER, SHOTS = sys.argv[1:4]

BOX = "Lettrix! 2000"  # the error box; the main window's caption ends in a space
# Root runs the program as user nobody, whom file modes bind; an ordinary user as itself.
ORDINARY_USER = d.NOBODY if os.geteuid() == 0 else None


def names_in(folder):
    return sorted(os.listdir(folder))


def make_files(folder, *names):
    os.makedirs(folder, exist_ok=True)
    for name in names:
        with open(os.path.join(folder, name), "w") as f:
            f.write(name)


def give_to_user(*paths):
    """Paths that the program, running as the ordinary user, owns."""
    if ORDINARY_USER is not None:
        for path in paths:
            os.chown(path, ORDINARY_USER, ORDINARY_USER)


class List(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="lettrix-list-")
        os.chmod(self.scratch, 0o755)
        self.home = os.path.join(self.scratch, "Home")
        for name in ("config", "runtime"):
            os.makedirs(os.path.join(self.home, name), mode=0o700)
        give_to_user(self.home, *(os.path.join(self.home, n) for n in ("config", "runtime")))
        self.programs = []

    def tearDown(self):
        for program in self.programs:
            program.cleanup()
        # Each folder opened before the walk enters it: an ordinary user cannot list one
        # closed to reading. By descriptor, as some paths here are longer than the system's limit.
        for _, folders, _, fd in os.fwalk(self.scratch):
            for name in folders:
                os.chmod(name, 0o755, dir_fd=fd)
        shutil.rmtree(self.scratch, ignore_errors=True)

    def program(self, workdir, ordinary_user=False):
        env = {}
        user = None
        if ordinary_user:
            user = ORDINARY_USER
            env = {"HOME": self.home, "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
                   "XDG_RUNTIME_DIR": os.path.join(self.home, "runtime")}
        program = d.Program(EXE, workdir, env=env, user=user)
        self.programs.append(program)
        return program

    def press_lettrix(self, window):
        x, y, _, _ = d.window_geometry(window)
        d.click_at(x + 35 + 262, y + 210)
        d.settle()

    def close_box(self, shot):
        box = d.wait_for(lambda: (d.find_windows(BOX) or [None])[0], what="the error box")
        d.screenshot(os.path.join(SHOTS, shot))
        d.run("xdotool", "windowactivate", "--sync", str(box), check=False)
        d.run("xdotool", "key", "Return", check=False)
        d.wait_for(lambda: not d.find_windows(BOX), what="the box to close")

    def keys(self, window, *keys):
        d.run("xdotool", "windowactivate", "--sync", str(window))
        for key in keys:
            d.run("xdotool", "key", key)
            time.sleep(0.1)
        d.settle()

    def test_a_folder_that_cannot_be_entered_shows_why_and_a_run_there_renames_nothing(self):
        parent = os.path.join(self.scratch, "Parent")
        good, no_exec, no_read = (os.path.join(parent, n) for n in ("Good", "NoExec", "NoRead"))
        make_files(good, "D.TXT")
        make_files(no_exec, "X.TXT")
        make_files(no_read, "Y.TXT")
        give_to_user(good, no_exec, no_read)
        os.chmod(no_exec, 0o644)
        os.chmod(no_read, 0o311)
        program = self.program(parent, ordinary_user=True)
        window = program.start(args=[good])
        # The strip has the focus; the radio buttons, the button, then the tree.
        self.keys(window, "Tab", "Tab", "Tab", "Down")
        d.screenshot(os.path.join(SHOTS, "list-no-exec.png"))
        self.press_lettrix(window)
        self.close_box("list-no-exec-box.png")
        # The click left the focus on the button; the tree is the next stop.
        self.keys(window, "Tab", "Down")
        d.screenshot(os.path.join(SHOTS, "list-no-read.png"))
        self.press_lettrix(window)
        self.close_box("list-no-read-box.png")
        for folder, names in ((good, ["D.TXT"]), (no_exec, ["X.TXT"]), (no_read, ["Y.TXT"])):
            os.chmod(folder, 0o755)
            self.assertEqual(names_in(folder), names, folder)
        os.chmod(no_exec, 0o644)
        os.chmod(no_read, 0o311)
        # Back in the folder that can be read, a click converts its file.
        self.keys(window, "Tab", "Up", "Up")
        self.press_lettrix(window)
        d.wait_for(lambda: names_in(good) == ["d.txt"], what="D.TXT converted")
        self.assertEqual(d.find_windows(BOX), [])

    def test_a_folder_whose_rights_change_is_read_again(self):
        shown = os.path.join(self.scratch, "Parent", "Shown")
        make_files(shown, "Y.TXT")
        give_to_user(shown)
        os.chmod(shown, 0o311)
        program = self.program(os.path.dirname(shown), ordinary_user=True)
        window = program.start(args=[shown])
        d.screenshot(os.path.join(SHOTS, "list-closed.png"))
        # Opened and given a file: the list shows both within 2 s, and a click converts them.
        os.chmod(shown, 0o755)
        make_files(shown, "NEW.TXT")
        time.sleep(2.5)
        d.screenshot(os.path.join(SHOTS, "list-opened.png"))
        self.press_lettrix(window)
        d.wait_for(lambda: names_in(shown) == ["new.txt", "y.txt"], what="the files converted")
        self.assertEqual(d.find_windows(BOX), [])
        # Closed again: the list says so, and a click renames nothing, not even a file it saw.
        make_files(shown, "LATE.TXT")
        time.sleep(0.5)
        os.chmod(shown, 0o311)
        time.sleep(2.5)
        self.press_lettrix(window)
        self.close_box("list-closed-again-box.png")
        os.chmod(shown, 0o755)
        self.assertEqual(names_in(shown), ["LATE.TXT", "new.txt", "y.txt"])

    def test_a_folder_deeper_than_the_path_limit_is_listed_and_converted(self):
        # 25 folders of 200-byte names, made a level at a time: over 5,000 bytes of path.
        levels = [os.open(self.scratch, os.O_RDONLY | os.O_DIRECTORY)]
        deep = self.scratch
        for level in range(25):
            name = f"Level_{level:02d}_" + "d" * 191
            os.mkdir(name, dir_fd=levels[-1])
            levels.append(os.open(name, os.O_RDONLY | os.O_DIRECTORY, dir_fd=levels[-1]))
            deep = os.path.join(deep, name)
        os.close(os.open("File_19.TXT", os.O_CREAT | os.O_WRONLY, dir_fd=levels[-1]))
        self.assertGreater(len(deep), 4096)
        program = self.program(self.scratch)
        window = program.start(args=[deep])
        d.screenshot(os.path.join(SHOTS, "list-deep.png"))
        self.press_lettrix(window)
        d.wait_for(lambda: os.listdir(levels[-1]) == ["file_19.txt"], what="File_19.TXT converted")
        self.assertEqual(d.find_windows(BOX), [])
        for fd in levels:
            os.close(fd)

    def test_the_list_follows_its_folder_and_the_tree_follows_the_folder_where_it_moves(self):
        parent = os.path.join(self.scratch, "Parent")
        shown = os.path.join(parent, "Shown")
        make_files(parent, "P.TXT")
        make_files(shown, "D.TXT")
        program = self.program(shown)
        window = program.start()
        # Others change the folder: the list shows it within a second, and a run converts it.
        make_files(shown, "NEW1.TXT", "NEW2.TXT")
        os.remove(os.path.join(shown, "D.TXT"))
        time.sleep(1)
        d.screenshot(os.path.join(SHOTS, "list-followed.png"))
        self.press_lettrix(window)
        d.wait_for(lambda: names_in(shown) == ["new1.txt", "new2.txt"],
                   what="the new files converted")
        self.assertEqual(d.find_windows(BOX), [])

        # Renamed within its parent: still selected, at its new place.
        renamed = os.path.join(parent, "Renamed")
        os.rename(shown, renamed)
        make_files(renamed, "R.TXT")
        time.sleep(1)
        self.press_lettrix(window)
        d.wait_for(lambda: names_in(renamed) == ["new1.txt", "new2.txt", "r.txt"],
                   what="the renamed folder converted")
        self.assertEqual(names_in(parent), ["P.TXT", "Renamed"])

        # Moved out of the tree's sight: its nearest existing ancestor.
        os.mkdir(os.path.join(parent, ".away"))
        away = os.path.join(parent, ".away", "Renamed")
        os.rename(renamed, away)
        make_files(away, "A.TXT")
        time.sleep(1)
        self.press_lettrix(window)
        d.wait_for(lambda: names_in(parent) == [".away", "p.txt"], what="the parent converted")
        self.assertEqual(names_in(away), ["A.TXT", "new1.txt", "new2.txt", "r.txt"])

    def test_the_command_line(self):
        def run(*args):
            return subprocess.run([EXE, *args], capture_output=True, text=True, timeout=10)

        shown = run("--help")
        self.assertEqual((shown.returncode, shown.stderr), (0, ""))
        self.assertTrue(shown.stdout.startswith("Usage: lettrix2000 [FOLDER]\n"))
        shown = run("--version")
        self.assertEqual((shown.returncode, shown.stdout, shown.stderr),
                         (0, "lettrix2000 1.0.0\n", ""))
        plain = os.path.join(self.scratch, "plain.txt")
        make_files(self.scratch, "plain.txt")
        for args in (["--verbose"], ["-reverse"], [plain], [self.scratch, self.scratch],
                     [os.path.join(self.scratch, "missing")]):
            with self.subTest(args=args):
                refused = run(*args)
                self.assertEqual((refused.returncode, refused.stdout), (2, ""))
                self.assertIn("\nUsage: lettrix2000 [FOLDER]\n", refused.stderr)
                self.assertTrue(refused.stderr.endswith(
                    "\nTry 'lettrix2000 --help' for more information.\n"), refused.stderr)
        self.assertEqual(d.find_windows("Lettrix! 2000 "), [])

        # A relative folder is read against the working directory.
        make_files(os.path.join(self.scratch, "Photos"), "IMG.JPG")
        program = self.program(self.scratch)
        window = program.start(args=["Photos"])
        self.press_lettrix(window)
        self.assertEqual(names_in(os.path.join(self.scratch, "Photos")), ["img.jpg"])
        self.assertEqual(names_in(self.scratch), ["Home", "Photos", "plain.txt"])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
