"""On Wayland sessions: a real compositor (weston, headless), the program started as a desktop
starts it, with QT_QPA_PLATFORM unset. With XWayland at hand it is an X window; on Wayland alone
it has its own chrome only, says once what Wayland does not let it do, and keeps the stored
placement as it was read."""

import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

import desktop as d

EXE, VIEWER, SHOTS = sys.argv[1:4]

STORED = ("[MAIN]\r\nNormPos=3000,2000,3339,2260\r\nNormPos(1024x768)=40,30,379,290\r\n"
          "atop_Lit=True\r\n")
LIMITS = "lettrix2000: on Wayland the window can neither place itself"


class Weston:
    """A headless weston of its own, with XWayland where asked for."""

    SOCKET = "wayland-lettrix"

    def __init__(self, xwayland=False):
        self.runtime = tempfile.mkdtemp(prefix="lettrix-wayland-")
        self.log = os.path.join(self.runtime, "weston.log")
        command = ["weston", "--backend=headless-backend.so", f"--socket={self.SOCKET}",
                   "--use-pixman", "--width=1024", "--height=768", "--idle-time=0",
                   "--debug"]  # --debug lets weston-screenshooter take the screen
        if xwayland:
            command.append("--xwayland")
        with open(self.log, "wb") as log:
            self.process = subprocess.Popen(command, env=self.env(), stdout=log,
                                            stderr=subprocess.STDOUT)
        d.wait_for(lambda: os.path.exists(os.path.join(self.runtime, self.SOCKET)),
                   what="weston's socket")
        self.display = None
        if xwayland:
            self.display = d.wait_for(lambda: re.findall(r"listening on display (:\d+)",
                                                         self.logged()),
                                      what="XWayland's display")[0]

    def logged(self):
        with open(self.log, errors="replace") as log:
            return log.read()

    def env(self):
        """A Wayland session's environment, without the suite's X server."""
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "QT_QPA_PLATFORM")}
        env.update(XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.SOCKET,
                   XDG_SESSION_TYPE="wayland")
        if getattr(self, "display", None):
            env["DISPLAY"] = self.display
        return env

    def screenshot(self, name):
        folder = tempfile.mkdtemp(dir=self.runtime)
        subprocess.run(["weston-screenshooter"], cwd=folder, env=self.env(), check=True,
                       timeout=30)
        os.makedirs(SHOTS, exist_ok=True)
        shutil.move(glob.glob(os.path.join(folder, "*.png"))[0], os.path.join(SHOTS, name))

    def stop(self):
        self.process.terminate()
        self.process.wait()
        shutil.rmtree(self.runtime, ignore_errors=True)


class OnWayland(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="lettrix-work-")
        self.program = d.Program(EXE, self.workdir)
        with open(self.program.settings_file, "wb") as f:
            f.write(STORED.encode())
        self.errors = tempfile.TemporaryFile()
        self.weston = None
        self.process = None

    def tearDown(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self.weston:
            self.weston.stop()
        self.errors.close()
        self.program.cleanup()
        shutil.rmtree(self.workdir, ignore_errors=True)

    def start(self, env):
        self.process = subprocess.Popen([self.program.exe], cwd=self.workdir, env=env,
                                        stderr=self.errors)

    def said(self):
        self.errors.seek(0)
        return self.errors.read().decode(errors="replace")

    def end_as_a_session_does(self):
        self.process.send_signal(signal.SIGTERM)
        self.assertEqual(self.process.wait(timeout=10), 0)

    def stored(self, key):
        lines = d.read_settings(self.program.settings_file).split("\r\n")
        return [line.split("=", 1)[1] for line in lines if line.split("=")[0] == key]

    def test_on_wayland_alone_its_own_chrome_and_the_stored_placement_kept(self):
        self.weston = Weston()
        self.start({**self.weston.env(), "WAYLAND_DEBUG": "client"})
        # What the program hands the compositor to show: with Qt's caption bar above the
        # strip, as before, a surface of 337 x 285.
        drawn = d.wait_for(lambda: re.findall(r"create_buffer\(new id \S+, 0, (\d+), (\d+),",
                                              self.said()), what="the window drawn")
        self.weston.screenshot("wayland.png")
        self.assertEqual(set(drawn), {("331", "252")})
        self.assertEqual(set(re.findall(r"set_window_geometry\((.*?)\)", self.said())),
                         {"0, 0, 331, 252"})
        self.end_as_a_session_does()
        self.assertEqual(self.said().count(LIMITS), 1)
        self.assertEqual(self.stored("NormPos"), ["3000,2000,3339,2260"])
        self.assertEqual(self.stored("NormPos(1024x768)"), ["40,30,379,290"])
        self.assertEqual(self.stored("atop_Lit"), ["True"], "the lit lamp stays lit")

    def test_on_wayland_alone_the_lamp_a_run_and_the_hide_button_work(self):
        # Driven as an assistive tool drives it: weston's headless seat has no mouse.
        for name in ("README.TXT", "Apple.txt"):
            open(os.path.join(self.workdir, name), "w").close()
        bus = d.start_accessibility_bus()
        try:
            self.weston = Weston()
            self.start({**self.weston.env(), "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
            app = d.wait_for(d.accessible_application, what="the program on the bus")
            press = lambda role, name, action: d.perform_action(
                d.accessible_named(app, role, name)[0], action)
            press("check box", "Always On Top", "Toggle")  # lit in the file, now dark
            press("push button", "Lettrix!", "Press")
            d.wait_for(lambda: sorted(os.listdir(self.workdir)) == ["apple.txt", "readme.txt"],
                       what="the run's renames")
            press("push button", "Hide to tray", "Press")  # no tray here: it minimises
            self.assertIsNone(self.process.poll())
            self.end_as_a_session_does()
        finally:
            bus.terminate()
            bus.wait()
        self.assertEqual(self.stored("atop_Lit"), ["False"])
        self.assertEqual(self.stored("NormPos"), ["3000,2000,3339,2260"])

    def test_a_wayland_session_with_xwayland_gets_an_x_window(self):
        self.weston = Weston(xwayland=True)
        self.start(self.weston.env())
        x = {**os.environ, "DISPLAY": self.weston.display}
        window = d.wait_for(lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", "^Lettrix! 2000 $"], env=x,
            capture_output=True, text=True).stdout.split(), timeout=30, what="an X window")[0]
        info = subprocess.run(["xwininfo", "-id", window], env=x, capture_output=True,
                              text=True).stdout
        self.assertIn("Width: 331", info)
        self.assertIn("Height: 252", info)
        self.weston.screenshot("xwayland.png")
        self.end_as_a_session_does()
        self.assertNotIn(LIMITS, self.said())

    def test_an_x_server_that_does_not_answer_gives_way_to_wayland(self):
        self.weston = Weston()
        # A display that no server has: neither its socket nor its lock is there.
        unused = next(n for n in range(500, 1000) if not os.path.exists(f"/tmp/.X11-unix/X{n}")
                      and not os.path.exists(f"/tmp/.X{n}-lock"))
        self.start({**self.weston.env(), "DISPLAY": f":{unused}", "WAYLAND_DEBUG": "client"})
        d.wait_for(lambda: "create_buffer" in self.said(), what="the window on Wayland")
        self.end_as_a_session_does()
        self.assertEqual(self.said().count(LIMITS), 1)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
