"""Helpers for the desktop suite: drive the real program on a real X server as a user would."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest


def run(*args, check=True):
    return subprocess.run(args, check=check, capture_output=True, text=True).stdout


def wait_for(predicate, timeout=10.0, what="condition"):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError(f"timed out waiting for {what}")


def find_windows(name):
    out = run("xdotool", "search", "--onlyvisible", "--name", f"^{name}$", check=False)
    return [int(w) for w in out.split()]


def window_geometry(window):
    """Position and size of the client window on the root, from xwininfo."""
    info = run("xwininfo", "-id", str(window))
    values = {}
    for line in info.splitlines():
        line = line.strip()
        for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
            if line.startswith(key + ":"):
                values[key] = int(line.split(":")[1])
    return (values["Absolute upper-left X"], values["Absolute upper-left Y"],
            values["Width"], values["Height"])


def prop(window, name):
    return run("xprop", "-id", str(window), name, check=False).strip()


def net_wm_state(window):
    return prop(window, "_NET_WM_STATE")


def taskbar_clients():
    """Windows the window manager lists for its taskbar."""
    out = run("xprop", "-root", "_NET_CLIENT_LIST", check=False)
    if "#" not in out:
        return []
    return [int(w, 16) for w in out.split("#")[1].replace(",", " ").split()]


def screenshot(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    run("import", "-window", "root", path)


def click_at(x, y, button=1):
    run("xdotool", "mousemove", str(x), str(y), "click", str(button))


def keys_held():
    """Key codes that the X server holds down."""
    from Xlib import display
    server = display.Display()
    keymap = server.query_keymap()
    server.close()
    return [8 * i + bit for i, byte in enumerate(keymap) for bit in range(8) if byte >> bit & 1]


def press_key_in(window, key):
    """Presses and lets go of a key in a window once the window has the focus, both through
    XTEST as a keyboard's would go. xdotool key --window sends each to the window by itself
    where the window has lost the focus: for a box that closes on the press, the release then
    never reaches the X server, and the key stays held down, repeating into the next program."""
    wait_for(lambda: run("xdotool", "getwindowfocus", check=False).strip() == str(window),
             what=f"window {window} to have the focus")
    run("xdotool", "key", key)


def drag(x0, y0, x1, y1, button=1, modifiers=()):
    for key in modifiers:
        run("xdotool", "keydown", key)
    run("xdotool", "mousemove", str(x0), str(y0), "mousedown", str(button))
    steps = 8
    for i in range(1, steps + 1):
        run("xdotool", "mousemove", str(x0 + (x1 - x0) * i // steps), str(y0 + (y1 - y0) * i // steps))
        time.sleep(0.02)
    run("xdotool", "mouseup", str(button))
    for key in modifiers:
        run("xdotool", "keyup", key)


class Program:
    """The real lettrix2000, by default started from a copy of its executable in a folder of its
    own, so that its settings file lands beside it. An installed one runs where it is, as the
    user that run_as names (a prefix such as setpriv's), with the environment given.

    user (a uid; root only) runs the copy as that user: its folder is then that user's own, below
    a folder that the user can enter, as a build folder in one's home is. The working folder, and
    any folder the program is to show, the test makes reachable for the user itself."""

    def __init__(self, exe, workdir, installed=False, run_as=(), env=None, user=None):
        self.user = user
        self.process = None
        self.workdir = workdir
        self.env = dict(os.environ)
        self.env.update(env or {})
        self.folder = None if installed else tempfile.mkdtemp(prefix="lettrix-exe-")
        self.exe = exe if installed else os.path.join(self.folder, "lettrix2000")
        if not installed:
            shutil.copy2(exe, self.exe)
        self.run_as = list(run_as)
        if user is not None:
            os.chown(self.folder, user, user)
            self.run_as = as_user(user)
            if subprocess.run([*self.run_as, "test", "-x", self.exe]).returncode != 0:
                self.cleanup()
                raise unittest.SkipTest(f"user {user} cannot reach {self.folder}: a folder above "
                                        "it is closed to others; set TMPDIR to one that is not")

    @property
    def settings_file(self):
        return os.path.join(self.folder, "lettrix2000.dat")

    def close_folder(self):
        """Makes the copy's folder one that its user cannot write: for root, whom no mode
        stops, a folder of another user; for another user, root's."""
        if self.user is not None:
            os.chown(self.folder, 0, 0)
            os.chmod(self.folder, 0o755)
        elif os.geteuid() == 0:
            os.chown(self.folder, NOBODY, NOBODY)
        else:
            os.chmod(self.folder, 0o555)

    def start(self, env=None, args=(), stderr=None):
        # A key left held down repeats into the program: a menu that opens takes it as a choice.
        if keys_held():
            raise AssertionError(f"key codes {keys_held()} still held down from before")
        full_env = dict(self.env)
        full_env.update(env or {})
        self.process = subprocess.Popen([*self.run_as, self.exe, *args], cwd=self.workdir,
                                        env=full_env, stderr=stderr)
        try:
            self.window = wait_for(lambda: (find_windows("Lettrix! 2000 ") or [None])[0],
                                   what="the main window")
            # Managed: listed by the window manager, framed, and at rest where it was put.
            wait_for(lambda: self.window in taskbar_clients() and
                     "=" in prop(self.window, "_NET_FRAME_EXTENTS"), what="the window manager")
            stable(lambda: window_geometry(self.window))
        except AssertionError:
            # A start that failed in setUp gets no tearDown: its window would be taken for the
            # next case's.
            self.stop()
            raise
        return self.window

    def wait_exit(self, timeout=10):
        return self.process.wait(timeout=timeout)

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def cleanup(self):
        self.stop()
        if self.folder:
            os.chmod(self.folder, 0o700)
            shutil.rmtree(self.folder, ignore_errors=True)


def program_in_work_folder(case, exe):
    """A copy of the program for a test case, with an empty working folder of its own; both go
    when the case ends."""
    workdir = tempfile.mkdtemp(prefix="lettrix-work-")
    case.addCleanup(shutil.rmtree, workdir, ignore_errors=True)
    program = Program(exe, workdir)
    case.addCleanup(program.cleanup)
    return program


NOBODY = 65534


def as_user(uid):
    """The prefix that runs a command as that user, with that user's number as its only group."""
    return ["setpriv", f"--reuid={uid}", f"--regid={uid}", "--clear-groups", "--"]


def moved_and_restored(program):
    """Starts the program, drags it by its title strip, closes it with "X" and starts it again:
    where it was closed, where it opens the second time, and the first run's exit status. The
    second run is closed too."""
    window = program.start()
    x, y, _, _ = window_geometry(window)
    drag(x + 35 + 90, y + 10, x + 35 + 90 + 160, y + 10 + 120)
    settle()
    moved = window_geometry(window)
    click_at(moved[0] + 35 + 273 + 10, moved[1] + 10)
    status = program.wait_exit()
    window = program.start()
    restored = window_geometry(window)
    click_at(restored[0] + 35 + 273 + 10, restored[1] + 10)
    program.wait_exit()
    return moved, restored, status


class ExfatCard:
    """An exFAT image on a loop device, mounted through FUSE as a card would be."""

    TOOLS = ("mkfs.exfat", "losetup", "mount.exfat-fuse", "umount")

    @staticmethod
    def unavailable_reason():
        if os.geteuid() != 0:
            return "needs root to attach a loop device and mount"
        missing = [tool for tool in ExfatCard.TOOLS if not shutil.which(tool)]
        return f"{', '.join(missing)} not installed" if missing else ""

    def __init__(self, folder, megabytes=32):
        self.image = os.path.join(folder, "card.img")
        self.root = os.path.join(folder, "card")
        self.device = None
        with open(self.image, "wb") as f:
            f.truncate(megabytes << 20)
        run("mkfs.exfat", self.image)
        self.device = run("losetup", "-f", "--show", self.image).strip()
        os.mkdir(self.root)
        run("mount.exfat-fuse", self.device, self.root)

    def unmount(self):
        """umount as a user would type it; its exit status and what it said."""
        done = subprocess.run(["umount", self.root], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr

    def remove(self):
        if os.path.ismount(self.root):
            run("umount", "--lazy", self.root, check=False)
        if self.device:
            run("losetup", "-d", self.device, check=False)


def set_screen_size(width, height):
    """Gives the X server's one screen another size through RandR, as a monitor change would."""
    from Xlib import display
    from Xlib.ext import randr
    server = display.Display()
    root = server.screen().root
    resources = randr.get_screen_resources(root)
    output, crtc = resources.outputs[0], resources.crtcs[0]
    modes = [m.id for m in resources.modes if (m.width, m.height) == (width, height)]
    if modes:
        mode = modes[0]
    else:
        mode = randr.create_mode(root, (0, width, height, width * height * 60) + (0,) * 9,
                                 f"{width}x{height}").mode
        randr.add_output_mode(server, output, mode)
    # The screen holds the monitor's mode at every step: it grows first and shrinks last.
    current = root.get_geometry()
    grows = width > current.width or height > current.height
    if grows:
        randr.set_screen_size(root, width, height, width * 254 // 960, height * 254 // 960)
    randr.set_crtc_config(server, crtc, resources.config_timestamp, 0, 0, mode, randr.Rotate_0,
                          [output])
    if not grows:
        randr.set_screen_size(root, width, height, width * 254 // 960, height * 254 // 960)
    server.sync()
    server.close()
    wait_for(lambda: f"{width}x{height} pixels" in run("xdpyinfo"), what="the new screen size")


def frame_extents(window):
    """Left, right, top and bottom of the window manager's frame around the client."""
    out = wait_for(lambda: "=" in prop(window, "_NET_FRAME_EXTENTS") and prop(window, "_NET_FRAME_EXTENTS"),
                   what="frame extents")
    return tuple(int(v) for v in out.split("=")[1].split(","))


def stable(read, interval=0.1, reads=3, timeout=10.0):
    """A value once it has stopped changing: the same for several reads in a row."""
    deadline = time.monotonic() + timeout
    last, same = read(), 1
    while same < reads and time.monotonic() < deadline:
        time.sleep(interval)
        value = read()
        same = same + 1 if value == last else 1
        last = value
    return last


def settle():
    time.sleep(0.3)


def mouse_away():
    run("xdotool", "mousemove", "1000", "700")
    settle()


def has_colour(path, x, y, w, h, rgb):
    """Takes a screenshot and tells whether the rectangle holds a pixel of exactly this colour."""
    screenshot(path)
    out = run("convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-format", "%c",
              "histogram:info:-")
    wanted = "(%d,%d,%d)" % rgb
    return any(wanted in line.replace(" ", "") for line in out.splitlines())


def popup_shown(known):
    """A visible window of the program that is not one of the known ones: an open menu."""
    out = run("xdotool", "search", "--onlyvisible", "--class", "lettrix2000", check=False)
    return [int(w) for w in out.split() if int(w) not in known]


# The pop-up menu's items, top to bottom.
MENU_ITEMS = ("Undo Last Run", "Exit Module")


def choose_menu_item(known, item, shot=None):
    """Waits for the program's menu to open and clicks the item of that caption."""
    menu = wait_for(lambda: popup_shown(known), what="the menu")[0]
    x, y, w, h = stable(lambda: window_geometry(menu))
    if shot:
        screenshot(shot)
    row = MENU_ITEMS.index(item)
    click_at(x + w // 2, y + h * (2 * row + 1) // (2 * len(MENU_ITEMS)))


def hide_with_underscore(window):
    """Clicks "_" and waits until the window has gone and its icon is in the tray. A click
    that a loaded X server drops is given once more."""
    for attempt in range(2):
        x, y, _, _ = window_geometry(window)
        click_at(x + 35 + 252 + 10, y + 10)
        try:
            wait_for(lambda: not find_windows("Lettrix! 2000 "), timeout=5,
                     what="the window to hide")
            break
        except AssertionError:
            if attempt:
                raise
    return wait_for(tray_icon, timeout=20, what="the tray icon")


def tray_icon(title="lettrix2000"):
    """Screen position (centre) of the program's icon in the window manager's tray, or None."""
    tree = run("xwininfo", "-root", "-tree", check=False)
    lines = tree.splitlines()
    lines = [line for line in lines if "child" not in line]
    for i, line in enumerate(lines):
        if "YXTrayEmbedder" in line and i + 1 < len(lines) and f'"{title}"' in lines[i + 1]:
            geometry = lines[i + 1].split()[-2:]  # "24x24+0+0"  "+999+743"
            w, h = (int(v) for v in geometry[0].split("+")[0].split("x"))
            x, y = (int(v) for v in geometry[1].lstrip("+").split("+"))
            return x + w // 2, y + h // 2
    return None


def in_taskbar(window):
    return window in taskbar_clients() and "_NET_WM_STATE_SKIP_TASKBAR" not in net_wm_state(window)


def frame_origin(window):
    """Where the window manager's frame around the client starts."""
    x, y, _, _ = window_geometry(window)
    left, _, top, _ = frame_extents(window)
    return x - left, y - top


def read_settings(path):
    with open(path, "rb") as f:
        return f.read().decode("latin-1")


def settings_keys(path):
    return [line.split("=")[0] for line in read_settings(path).split("\r\n")[1:] if "=" in line]


ELEVEN_KEYS_PREFIX = ["Flags", "ShowCmd", "PixelsPerInch"]


def accessible_application(name="lettrix2000"):
    """The program as the accessibility bus shows it, once it shows its window there."""
    import pyatspi
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name and app.childCount:
            return app
    return None


def accessible_controls(node):
    """The node and everything below it, without the rows of the tree and the list."""
    import pyatspi
    yield node
    if node.getRole() in (pyatspi.ROLE_TREE, pyatspi.ROLE_LIST):
        return
    for child in node:
        if child is not None:
            yield from accessible_controls(child)


def accessible_named(app, role_name, name):
    return [n for n in accessible_controls(app) if n.getRoleName() == role_name and n.name == name]


def accessible_actions(node):
    action = node.queryAction()
    return [action.getName(i) for i in range(action.nActions)]


def perform_action(node, name):
    """Does what an assistive tool does with a control: its action of that name."""
    node.queryAction().doAction(accessible_actions(node).index(name))


def start_accessibility_bus():
    """Starts the accessibility bus beside the session bus that dbus-run-session gave the test,
    as a desktop session does; returns the launcher, to be terminated at the end."""
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    has_owner = ("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                 "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus")
    wait_for(lambda: "true" in run(*has_owner, check=False), what="the accessibility bus")
    return launcher


def tray_owner():
    """The window that holds the system tray's selection, or None: the tray is up."""
    from Xlib import display
    server = display.Display()
    owner = server.get_selection_owner(server.intern_atom("_NET_SYSTEM_TRAY_S0"))
    server.close()
    return owner or None


class WindowManagerAway:
    """Stops the desktop's window manager, and with it its tray, as a panel that crashes does;
    back() starts one again with the same preferences. A window manager started here is stopped
    at the end."""

    def __init__(self):
        self.restarted = None
        os.kill(int(os.environ["LETTRIX_DESKTOP_WM_PID"]), signal.SIGTERM)
        wait_for(lambda: tray_owner() is None, what="the tray to go with the window manager")

    def back(self):
        home = os.environ["LETTRIX_DESKTOP_HOME"]
        self.restarted = subprocess.Popen(
            ["icewm", f"--config={home}/.icewm/preferences"], env={**os.environ, "HOME": home},
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(tray_owner, what="the tray of the window manager started again")

    def end(self):
        if self.restarted:
            self.restarted.terminate()
            self.restarted.wait()
