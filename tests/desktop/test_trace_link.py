"""The real program's runs against viewers that do not answer, over real sockets: a stopped
viewer costs a run one time limit and a close during that wait ends it at once; a viewer command
that never opens its socket is started once, reaped when it ends and left running at the end."""

import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

import desktop as d

EXE, VIEWER, SHOTS = (sys.argv[1:4] + ["", "", ""])[:3]

LIMIT = 10.0  # the client's wait for a viewer


def names_in(folder):
    return sorted(os.listdir(folder))


def process_state(pid):
    """The state letter of a process (R, S, T, Z, ...), or None where there is none."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except FileNotFoundError:
        return None


def accepts(path):
    """Whether a listener takes connections at the socket: its file comes before it listens."""
    with socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET) as connection:
        try:
            connection.connect(path)
            return True
        except OSError:
            return False


class TraceLink(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="lettrix-trace-link-")
        self.workdir = os.path.join(self.scratch, "Files")
        os.mkdir(self.workdir)
        self.names = [f"FILE {i:03}.TXT" for i in range(200)]
        for name in self.names:
            open(os.path.join(self.workdir, name), "w").close()
        self.program = d.Program(EXE, self.workdir)
        self.viewer = None
        self.pids = os.path.join(self.scratch, "started.pids")

    def tearDown(self):
        self.program.cleanup()
        if self.viewer:
            self.viewer.send_signal(signal.SIGCONT)
            self.viewer.terminate()
            self.viewer.wait()
        for pid in self.started():
            if process_state(pid) not in (None, "Z"):
                os.kill(pid, signal.SIGKILL)
        shutil.rmtree(self.scratch, ignore_errors=True)

    def started(self):
        """The viewers that the program started from ExePath, oldest first."""
        try:
            with open(self.pids) as f:
                return [int(line) for line in f if line.strip()]
        except FileNotFoundError:
            return []

    def name_back(self):
        """Gives the files their upper-case names again, and lets the list follow."""
        for name in self.names:
            lowered = os.path.join(self.workdir, name.lower())
            if os.path.exists(lowered):
                os.rename(lowered, os.path.join(self.workdir, name))
        time.sleep(1.5)

    def press_lettrix(self, window):
        x, y, _, _ = d.window_geometry(window)
        d.click_at(x + 35 + 262, y + 210)

    def run_until_lowered(self, window, timeout):
        start = time.monotonic()
        self.press_lettrix(window)
        d.wait_for(lambda: names_in(self.workdir) == sorted(n.lower() for n in self.names),
                   timeout=timeout, what="every name lowered")
        return time.monotonic() - start

    def test_a_stopped_viewer_costs_a_run_one_limit_and_a_close_ends_the_wait_at_once(self):
        # A session of its own, as a viewer has: a stopped process in a group that the end of
        # another process leaves orphaned would be sent SIGHUP and SIGCONT.
        self.viewer = subprocess.Popen([VIEWER, "--print"], stdout=subprocess.DEVNULL,
                                       start_new_session=True)
        main = os.path.join(os.environ["XDG_RUNTIME_DIR"], "trace-viewer", "main.sock")
        d.wait_for(lambda: accepts(main), what="the viewer listening")
        self.viewer.send_signal(signal.SIGSTOP)
        window = self.program.start()
        took = self.run_until_lowered(window, timeout=LIMIT + 20)
        self.assertGreater(took, LIMIT - 1)
        self.assertLess(took, LIMIT + 5, "200 files, one wait")

        # The next run waits for it afresh; a close during the wait ends it at once, the
        # window manager's as a session's end.
        self.name_back()
        self.close_during_the_wait(window, lambda: d.run("wmctrl", "-i", "-c", hex(window)))
        self.name_back()
        window = self.program.start()
        self.close_during_the_wait(window,
                                   lambda: self.program.process.send_signal(signal.SIGTERM))

    def close_during_the_wait(self, window, close):
        self.press_lettrix(window)
        time.sleep(1.5)
        closed = time.monotonic()
        close()
        self.assertEqual(self.program.wait_exit(timeout=LIMIT), 0)
        self.assertLess(time.monotonic() - closed, 1.5, "the close waited for the viewer")
        self.assertEqual(len(names_in(self.workdir)), len(self.names))

    def test_a_viewer_that_never_opens_its_socket_is_started_once_and_reaped_when_it_ends(self):
        config = os.path.join(self.scratch, "viewer.ini")
        with open(config, "w") as f:
            f.write(f"[Viewer]\r\nExePath=/bin/sh -c 'echo $$ >>\"$0\"; exec sleep 600' "
                    f"{self.pids}\r\n")
        self.program.env["TRACE_VIEWER_SYSTEM_CONFIG"] = config
        window = self.program.start()
        took = self.run_until_lowered(window, timeout=LIMIT + 20)
        self.assertLess(took, LIMIT + 5, "200 files, one wait for the viewer to come up")
        self.assertEqual(len(self.started()), 1)
        first = self.started()[0]
        self.assertNotIn(process_state(first), (None, "Z"))
        os.kill(first, signal.SIGKILL)
        d.wait_for(lambda: process_state(first) is None, timeout=2, what="the ended viewer reaped")

        # The next run starts it again, once; the program's end leaves it running.
        self.name_back()
        self.run_until_lowered(window, timeout=LIMIT + 20)
        self.assertEqual(len(self.started()), 2)
        x, y, _, _ = d.window_geometry(window)
        d.click_at(x + 35 + 273 + 10, y + 10)  # "X"
        self.assertEqual(self.program.wait_exit(), 0)
        self.assertNotIn(process_state(self.started()[1]), (None, "Z"))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
