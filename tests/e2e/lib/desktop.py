"""A real X display for end-to-end tests: Xvfb, xdotool and ImageMagick.

Each test gets its own Xvfb server (display chosen by the server), its own
HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and TMPDIR, and keeps its screenshots in a folder.
"""
import ctypes
import ctypes.util
import os
import shutil
import subprocess
import sys
import tempfile
import time

import waits


class Desktop:
    def __init__(self, shots_dir, width=1024, height=768):
        self.shots_dir = shots_dir
        shutil.rmtree(shots_dir, ignore_errors=True)
        os.makedirs(shots_dir, exist_ok=True)
        self.width, self.height = width, height
        r, w = os.pipe()
        # -noreset: without it the server resets whenever its last client leaves (between
        # the drivers' short xdotool calls) and drops the connections made meanwhile.
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp", "+extension", "SHAPE",
             "-noreset"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline:
                raise RuntimeError("Xvfb did not start")
            chunk = os.read(r, 16)
            if not chunk:
                raise RuntimeError("Xvfb ended at start")
            number += chunk
        os.close(r)
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env["QT_QPA_PLATFORM"] = "xcb"
        self.step = 0

    def close(self):
        self.xvfb.terminate()
        try:
            self.xvfb.wait(5)
        except subprocess.TimeoutExpired:
            self.xvfb.kill()

    def run(self, *args, check=True):
        return subprocess.run(list(args), env=self.env, check=check, capture_output=True, text=True)

    def xdotool(self, *args):
        return self.run("xdotool", *[str(a) for a in args]).stdout.strip()

    def search(self, name, visible=True):
        """Ids of the windows whose whole title matches the pattern `name` (only the visible ones by default)."""
        cmd = ["xdotool", "search"] + (["--onlyvisible"] if visible else []) + ["--name", f"^{name}$"]
        return subprocess.run(cmd, env=self.env, capture_output=True, text=True).stdout.split()

    def find_window(self, name, timeout=20.0, visible=True, report=True):
        """The newest window titled like the pattern `name` once there is one; None after `timeout` seconds."""
        found = waits.until(lambda: self.search(name, visible), f"a window titled '{name}'", timeout, report=report)
        return found[-1] if found else None

    def wait_gone(self, name, timeout=10.0):
        """True once no visible window is titled like the pattern `name`."""
        return bool(waits.until(lambda: not self.search(name), f"the window '{name}' to close", timeout))

    def geometry(self, window):
        out = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def pointer(self):
        """Where the X server has the pointer, as (x, y)."""
        out = self.xdotool("getmouselocation", "--shell")
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return int(values["X"]), int(values["Y"])

    def focus(self):
        """The id of the window that has the keyboard focus, as xdotool gives it."""
        return self.run("xdotool", "getwindowfocus", "-f", check=False).stdout.strip()

    def move_to(self, x, y, timeout=10.0):
        """Moves the pointer; True once the X server reports it at (x, y).

        What the program does about it (a colour under the pointer) is for the
        caller to wait for."""
        self.xdotool("mousemove", "--sync", x, y)
        return bool(waits.until(lambda: self.pointer() == (x, y), f"the pointer at {x},{y}", timeout))

    def click(self, x, y, button=1):
        """Moves the pointer to (x, y) and clicks there; the caller waits for the click's effect."""
        moved = self.move_to(x, y)
        self.xdotool("click", button)
        return moved

    def key(self, window, *keys, timeout=10.0):
        """Gives `window` the keyboard focus and, once it has it, presses `keys` in order.

        Key events reach the program in the order pressed; the caller waits
        for what they do."""
        self.xdotool("windowfocus", "--sync", window)
        focused = bool(waits.until(lambda: self.focus() == str(window), f"the keyboard focus on window {window}",
                                   timeout))
        for k in keys:
            self.xdotool("key", "--clearmodifiers", k)
        return focused

    def type_text(self, text):
        self.xdotool("type", "--delay", "20", text)

    def screenshot(self, label):
        self.step += 1
        path = os.path.join(self.shots_dir, f"{self.step:02d}-{label}.png")
        self.run("import", "-window", "root", path)
        return path

    def pixel(self, shot, x, y):
        out = self.run("convert", shot, "-format", f"%[pixel:p{{{x},{y}}}]", "info:").stdout.strip()
        # srgb(255,0,0) or red or #FF0000
        return out

    def region_colors(self, shot, x, y, w, h):
        """Counts of the distinct colours in a rectangle, as {(r,g,b): n}."""
        data = subprocess.run(["convert", shot, "-crop", f"{w}x{h}+{x}+{y}", "-depth", "8", "rgb:-"],
                              env=self.env, check=True, capture_output=True).stdout
        counts = {}
        for i in range(0, len(data) - 2, 3):
            c = (data[i], data[i + 1], data[i + 2])
            counts[c] = counts.get(c, 0) + 1
        return counts


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


def close_window(display, window):
    """Asks a window to close as a window manager's close box does (WM_DELETE_WINDOW)."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        raise RuntimeError(f"cannot open display {display}")
    try:
        event = _XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = int(window)
        event.xclient.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        x11.XSendEvent(dpy, int(window), 0, 0, ctypes.byref(event))
        x11.XFlush(dpy)
    finally:
        x11.XCloseDisplay(dpy)


def stop(proc, timeout=10):
    """Waits for a program to end, ending it when it does not; its exit code or None."""
    try:
        return proc.wait(timeout)
    except subprocess.TimeoutExpired:
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        return None


def wait_for_file(path, timeout=30.0):
    """True once `path` exists."""
    return bool(waits.until(lambda: os.path.exists(path), f"'{path}' to exist", timeout, poll=0.2))


def wait_until(condition, timeout=30.0, interval=waits.POLL, what=None):
    """The first true value of `condition` (polled every `interval` seconds); None after `timeout` seconds.

    With `what`, a wait that times out says what did not happen."""
    return waits.until(condition, what or "a condition", timeout, interval, report=what is not None)


def isolated_env(base_env, root):
    """HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and TMPDIR of the test's own."""
    env = dict(base_env)
    for key, sub in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
                     ("XDG_CACHE_HOME", "cache"), ("TMPDIR", "tmp")):
        path = os.path.join(root, sub)
        os.makedirs(path, exist_ok=True)
        env[key] = path
    return env


def demo_settings(env, root, src, bin_dir, games):
    """Makes a demo of `games` games under <root>/demo and puts its settings in
    the test's own XDG_CONFIG_HOME; the demo folder."""
    demo = os.path.join(root, "demo")
    subprocess.run([sys.executable, os.path.join(src, "tools/demo-data/make-demo.py"), "--out", demo,
                    "--emulator", os.path.join(bin_dir, "zt-stand-in-emulator"), "--games", str(games)],
                   check=True, stdout=subprocess.DEVNULL)
    shutil.rmtree(env["XDG_CONFIG_HOME"])
    shutil.copytree(os.path.join(demo, "config"), env["XDG_CONFIG_HOME"])
    return demo


def demo_env(base_env, root, src, bin_dir, games):
    """An isolated environment (see isolated_env) whose settings are those of a
    fresh demo under root/demo with `games` games."""
    env = isolated_env(base_env, root)
    demo_settings(env, root, src, bin_dir, games)
    return env


def read_hive(config_home):
    path = os.path.join(config_home, "zentrox-manager", "registry.reg")
    values = {}
    if not os.path.exists(path):
        return values
    with open(path, "rb") as f:
        for raw in f.read().decode("utf-8", "replace").splitlines():
            if raw.startswith('"') and '"="' in raw:
                name, _, value = raw[1:].partition('"="')
                values[name] = value[:-1].replace('\\"', '"').replace("\\\\", "\\")
    return values


class Checks:
    """Collects checks; prints 'N passed, N failed' at the end."""

    def __init__(self):
        self.passed = 0
        self.failed = 0
        self.expected = 0

    def check(self, ok, what):
        if ok:
            self.passed += 1
            print(f"ok   {what}", flush=True)
        else:
            self.failed += 1
            print(f"FAIL {what}", flush=True)
        return ok

    def expected_failure(self, ok, what, reason):
        """A check of a known fault outside the code under test: reported, not counted as failed."""
        if ok:
            self.passed += 1
            print(f"XPASS {what} (expected to fail: {reason})", flush=True)
        else:
            self.expected += 1
            print(f"XFAIL {what}: {reason}", flush=True)
        return ok

    def finish(self):
        if self.expected:
            print(f"{self.expected} expected failures")
        print(f"{self.passed} passed, {self.failed} failed")
        return 0 if self.failed == 0 else 1


def test_paths(name):
    """(bin, source, build, shots) folders of an end-to-end test, from ctest's environment."""
    bin_dir = os.environ["ZT_BIN_DIR"]
    build = os.environ.get("ZT_BUILD_DIR", os.path.dirname(bin_dir))
    shots = os.environ.get("ZT_SHOTS_DIR", os.path.join(build, "e2e-shots", name))
    return bin_dir, os.environ["ZT_SOURCE_DIR"], build, shots


def start_program(program, env):
    """Starts the program in its HOME, quietly."""
    return subprocess.Popen([program], env=env, cwd=env["HOME"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
