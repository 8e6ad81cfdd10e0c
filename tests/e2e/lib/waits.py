"""Waiting for a condition on the test's display instead of for a fixed time.

Every wait polls its condition until it holds or its timeout passes. `until`
returns the condition's first true value, or None once the timeout has
passed, after printing what did not happen, so that the caller's check (or
its own failure message) says why.
"""
import collections
import os
import subprocess
import time

POLL = 0.05


def until(condition, what, timeout=10.0, poll=POLL, report=True):
    """The first true value of condition(); None (and, with `report`, a message naming `what`) after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            if report:
                print(f"wait  timed out after {timeout:g} s: {what}", flush=True)
            return None
        time.sleep(poll)


# Windows.

def visible_windows(desk, name=None, pid=None):
    """Ids of the visible windows whose whole title matches the pattern `name`, or that belong to `pid`."""
    cmd = ["xdotool", "search", "--onlyvisible"]
    cmd += ["--pid", str(pid)] if pid is not None else ["--name", f"^{name}$"]
    return subprocess.run(cmd, env=desk.env, capture_output=True, text=True).stdout.split()


def window_shown(desk, name, size=None, timeout=10.0, report=True):
    """(id, geometry) of a visible window titled `name` (of `size` when given) once there is one; (None, None)."""
    def found():
        for w in visible_windows(desk, name):
            try:
                g = desk.geometry(w)
            except subprocess.CalledProcessError:  # gone between the search and the query
                continue
            if size is None or (g[2], g[3]) == size:
                return w, g
        return None
    what = f"a window titled '{name}'" + (f" of {size[0]} x {size[1]}" if size else "")
    return until(found, what, timeout, report=report) or (None, None)


def window_gone(desk, window, pid, what, timeout=10.0):
    """True once the window with id `window` of process `pid` is no longer visible."""
    return bool(until(lambda: str(window) not in visible_windows(desk, pid=pid), what, timeout))


def titled_window_gone(desk, name, timeout=10.0):
    """True once no visible window is titled `name`."""
    return bool(until(lambda: not visible_windows(desk, name), f"the window '{name}' to close", timeout))


def new_window(desk, pid, known, what, timeout=10.0):
    """Id of a visible window of process `pid` not among `known` (a menu, a dialog) once there is one."""
    def fresh():
        extra = [w for w in visible_windows(desk, pid=pid) if w not in known]
        return extra[-1] if extra else None
    return until(fresh, what, timeout)


def windows_back_to(desk, pid, known, what, timeout=10.0):
    """True once process `pid` shows no visible window beyond `known` (its menus and dialogs have gone)."""
    return bool(until(lambda: set(visible_windows(desk, pid=pid)) <= set(known), what, timeout))


# Pixels.

def grab(desk):
    """The whole screen as raw 8-bit RGB bytes."""
    return subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], env=desk.env, check=True,
                          capture_output=True).stdout


def crop(desk, data, x, y, w, h):
    """The bytes of a rectangle of a grab, row after row."""
    x0, y0 = max(0, x), max(0, y)
    x1, y1 = min(desk.width, x + w), min(desk.height, y + h)
    stride = desk.width * 3
    return b"".join(data[row * stride + x0 * 3: row * stride + x1 * 3] for row in range(y0, y1))


def colors(pixels):
    """Counts of the distinct colours in raw RGB bytes, as {(r,g,b): n} (the form Desktop.region_colors gives)."""
    it = iter(pixels)
    return dict(collections.Counter(zip(it, it, it)))


def region_is(desk, region, predicate, what, timeout=10.0):
    """The colour counts of `region` (x, y, w, h) once predicate(counts) holds; None."""
    def holds():
        counts = colors(crop(desk, grab(desk), *region))
        return counts if predicate(counts) else None
    return until(holds, what, timeout)


def settled(desk, region, what, quiet=0.3, timeout=10.0):
    """True once the pixels of `region` have stayed the same for `quiet` seconds (painting is over)."""
    state = {"pixels": None, "since": 0.0}

    def still():
        pixels = crop(desk, grab(desk), *region)
        now = time.monotonic()
        if pixels != state["pixels"]:
            state["pixels"], state["since"] = pixels, now
            return False
        return now - state["since"] >= quiet
    return bool(until(still, what, timeout))


def changed_then_settled(desk, region, before, what, quiet=0.3, timeout=10.0):
    """True once the pixels of `region` differ from the grab `before` and have then stopped changing."""
    changed = until(lambda: crop(desk, grab(desk), *region) != crop(desk, before, *region), what, timeout)
    return bool(changed) and settled(desk, region, what + " (and stop changing)", quiet, timeout)


# Files and processes.

def file_holds(path, text, timeout=30.0):
    """The contents of `path` once the file exists, holds `text` and ends a line; None."""
    def read():
        if not os.path.exists(path):
            return None
        with open(path, errors="replace") as f:
            data = f.read()
        return data if text in data and data.endswith("\n") else None
    return until(read, f"'{path}' to hold '{text}'", timeout)


def listing_has(folder, name, timeout=30.0):
    """True once `folder` lists `name` (exact spelling)."""
    return bool(until(lambda: os.path.isdir(folder) and name in os.listdir(folder),
                      f"'{name}' to appear in '{folder}'", timeout))
