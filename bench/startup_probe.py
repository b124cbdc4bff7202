"""Start-up of windowed programs on the X server in $DISPLAY: the time from starting the process
until its main window shows its first frame, that is the first image the program puts into that
window (seen through the X server's RECORD extension), and the memory the program holds once it
is idle. Each round starts every program once, at another program each round.

    startup_probe.py [--rounds R] FOLDER LABEL=PROGRAM...

Each program starts in FOLDER, as a user starts it from a file manager there."""

import os
import signal
import statistics
import struct
import subprocess
import sys
import threading
import time

from Xlib import X, display
from Xlib.ext import record

COPY_AREA, PUT_IMAGE = 62, 72
SHM_PUT_IMAGE = 3


class PaintRecorder:
    """Notes when each drawable is drawn into, by any client."""

    def __init__(self):
        self.display = display.Display()
        self.root = self.display.screen().root
        self.shm = self.display.query_extension("MIT-SHM")
        self.recorder = display.Display()
        ext = (self.shm.major_opcode, self.shm.major_opcode, SHM_PUT_IMAGE, SHM_PUT_IMAGE) \
            if self.shm.present else (0, 0, 0, 0)
        self.context = self.display.record_create_context(0, [record.AllClients], [{
            "core_requests": (COPY_AREA, PUT_IMAGE), "core_replies": (0, 0),
            "ext_requests": ext, "ext_replies": (0, 0, 0, 0),
            "delivered_events": (0, 0), "device_events": (0, 0), "errors": (0, 0),
            "client_started": False, "client_died": False}])
        self.display.sync()
        self.lock = threading.Lock()
        self.first = {}
        self.thread = threading.Thread(target=self.recorder.record_enable_context,
                                       args=(self.context, self.seen), daemon=True)
        self.thread.start()

    def seen(self, reply):
        now = time.monotonic()
        if reply.category != record.FromClient:
            return
        data = reply.data
        while len(data) >= 12:
            opcode, _, length = struct.unpack("<BBH", data[:4])
            size = max(4 * length, 4)
            drawable = None
            if opcode == PUT_IMAGE or (self.shm.present and opcode == self.shm.major_opcode):
                drawable, = struct.unpack("<I", data[4:8])
            elif opcode == COPY_AREA:
                drawable, = struct.unpack("<I", data[8:12])
            if drawable is not None:
                with self.lock:
                    self.first.setdefault(drawable, now)
            data = data[size:]

    def first_paint(self, window):
        with self.lock:
            return self.first.get(window)

    def forget(self):
        with self.lock:
            self.first.clear()

    def close(self):
        self.display.record_disable_context(self.context)
        self.display.sync()
        self.thread.join(timeout=5)
        self.display.record_free_context(self.context)
        self.display.close()


def windows_of(conn, pid):
    """Top-level windows of the process, largest first."""
    pid_atom = conn.intern_atom("_NET_WM_PID")
    found = []

    def walk(window):
        for child in window.query_tree().children:
            try:
                owner = child.get_full_property(pid_atom, X.AnyPropertyType)
                if owner and owner.value[0] == pid:
                    geometry = child.get_geometry()
                    found.append((geometry.width * geometry.height, child.id))
                    continue
                walk(child)
            except Exception:  # a window that went away meanwhile
                pass

    walk(conn.screen().root)
    return [window for _, window in sorted(found, reverse=True)]


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def start_once(recorder, program, folder, timeout=20.0):
    """Seconds to the main window's first frame, and the resident memory once idle."""
    recorder.forget()
    start = time.monotonic()
    process = subprocess.Popen([program], cwd=folder, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        seconds = None
        while seconds is None and time.monotonic() - start < timeout:
            time.sleep(0.01)
            for window in windows_of(recorder.display, process.pid)[:1]:
                painted = recorder.first_paint(window)
                if painted is not None:
                    seconds = painted - start
        if seconds is None:
            raise RuntimeError(f"{program} showed no window within {timeout} s")
        time.sleep(1.0)
        return seconds, resident_kib(process.pid)
    finally:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def main(argv):
    rounds = 5
    if len(argv) > 2 and argv[0] == "--rounds":
        rounds = int(argv[1])
        argv = argv[2:]
    if len(argv) < 2:
        sys.exit("usage: startup_probe.py [--rounds R] FOLDER LABEL=PROGRAM...")
    folder = argv[0]
    programs = [entry.split("=", 1) for entry in argv[1:]]
    recorder = PaintRecorder()
    times = {label: [] for label, _ in programs}
    memory = {label: [] for label, _ in programs}
    try:
        for round_ in range(rounds):
            for turn in range(len(programs)):
                label, program = programs[(turn + round_) % len(programs)]
                seconds, kib = start_once(recorder, program, folder)
                times[label].append(seconds)
                memory[label].append(kib)
    finally:
        recorder.close()

    print(f"start-up to the first frame, {rounds} rounds, in {folder}")
    print(f"  {'program':<24} {'median ms':>10} {'best ms':>8} {'x first':>8} {'idle RSS MiB':>13}")
    yardstick = statistics.median(times[programs[0][0]])
    for label, _ in programs:
        median = statistics.median(times[label])
        print(f"  {label:<24} {median * 1000:>10.1f} {min(times[label]) * 1000:>8.1f} "
              f"{median / yardstick:>7.2f}x {statistics.median(memory[label]) / 1024:>13.1f}")


if __name__ == "__main__":
    main(sys.argv[1:])
