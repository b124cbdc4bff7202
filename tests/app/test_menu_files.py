"""The file managers' menu entries and the bash completion, as a file manager and bash read them:
the service menu through desktop-file-validate, each entry's Exec line run as its file manager
runs it (field codes expanded, no shell), the completion through bash itself.

Arguments: the folder of the menu files, the lettrix2000 program under test."""

import configparser
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

MENUS = sys.argv[1]
PROGRAM = sys.argv[2]
ENTRIES = {"Lowercase file names", "Uppercase file names", "Open in Lettrix! 2000"}


def read(name):
    parser = configparser.ConfigParser(interpolation=None, strict=True)
    parser.optionxform = str
    parser.read(os.path.join(MENUS, name), encoding="utf-8")
    return parser


def service_menu_actions():
    menu = read("lettrix2000-servicemenu.desktop")
    names = menu["Desktop Entry"]["Actions"].rstrip(";").split(";")
    return menu["Desktop Entry"], [menu["Desktop Action " + name] for name in names]


def nemo_actions():
    return [read("lettrix2000-%s.nemo_action" % name)["Nemo Action"]
            for name in ("lowercase", "uppercase", "open")]


class MenuFiles(unittest.TestCase):
    def setUp(self):
        # A copy of its own, so that its journal lies in the test's folder.
        self.home = tempfile.mkdtemp(prefix="menu-files-")
        self.program = os.path.join(self.home, "lettrix2000")
        shutil.copy(PROGRAM, self.program)
        # A folder name that a shell or a careless split would take apart.
        self.folder = os.path.join(self.home, "My \"Photos\" $HOME; 'x'")
        os.mkdir(self.folder)

    def tearDown(self):
        shutil.rmtree(self.home)

    def test_the_service_menu_is_valid_where_its_type_allows(self):
        checked = subprocess.run(
            ["desktop-file-validate", os.path.join(MENUS, "lettrix2000-servicemenu.desktop")],
            capture_output=True, text=True)
        # The validator knows applications only: a service menu's own keys are all it may find.
        findings = [line for line in checked.stdout.splitlines()
                    if 'but the type is "Service"' not in line]
        self.assertEqual(findings, [])
        entry, actions = service_menu_actions()
        self.assertEqual(entry["Type"], "Service")
        self.assertIn("inode/directory", entry["MimeType"].split(";"))
        self.assertEqual({action["Name"] for action in actions}, ENTRIES)

    def test_nemo_actions_are_for_one_folder(self):
        actions = nemo_actions()
        self.assertEqual({action["Name"] for action in actions}, ENTRIES)
        for action in actions:
            self.assertEqual(action["Selection"], "s")
            self.assertEqual(action["Extensions"], "dir;")
            self.assertTrue(action["Exec"].startswith("lettrix2000 "))

    def test_each_run_entry_renames_the_folder_and_asks_for_a_notification(self):
        entries = [(action["Exec"], "%f") for action in service_menu_actions()[1]]
        entries += [(action["Exec"], "%F") for action in nemo_actions()]
        ran = 0
        for command, code in entries:
            with self.subTest(command=command):
                words = shlex.split(command)
                self.assertEqual(words[-1], code)
                if "--lowercase" not in words and "--uppercase" not in words:
                    self.assertEqual(words, ["lettrix2000", "--", code])
                    continue
                self.assertIn("--notify", words)
                lower = "--lowercase" in words
                open(os.path.join(self.folder, "Mixed.Txt"), "w").close()
                env = {key: value for key, value in os.environ.items()
                       if key not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS")}
                done = subprocess.run([self.program] + words[1:-1] + [self.folder],
                                      capture_output=True, text=True, env=env, timeout=60)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(os.listdir(self.folder), ["mixed.txt" if lower else "MIXED.TXT"])
                os.remove(os.path.join(self.folder, os.listdir(self.folder)[0]))
                ran += 1
        self.assertEqual(ran, 4)

    def test_bash_completes_options_and_folders(self):
        os.mkdir(os.path.join(self.home, "Photos"))
        script = ('source "$1"; cd "$2"; COMP_WORDS=(lettrix2000 "$3"); COMP_CWORD=1; '
                  '_lettrix2000; printf "%s\\n" "${COMPREPLY[@]}"')
        completion = os.path.join(MENUS, "lettrix2000.bash-completion")
        for typed, offered in (("--u", ["--undo", "--uppercase"]), ("--n", ["--notify", "--null"]),
                               ("Ph", ["Photos"])):
            with self.subTest(typed=typed):
                done = subprocess.run(["bash", "-c", script, "bash", completion, self.home, typed],
                                      capture_output=True, text=True)
                self.assertEqual(done.stderr, "")
                self.assertEqual(sorted(done.stdout.split()), offered)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
