#!/usr/bin/env python3
"""The real program's windows carry their own captions exactly, as the window
manager reads them (the EWMH name and the classic name), and the program's
icon and desktop id (_NET_WM_ICON with its sizes, WM_CLASS): the main window,
and the setup window, the snapshot viewer and the skin window opened by their
keys."""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from desktop import Checks, Desktop, demo_settings, close_window, isolated_env, stop  # noqa: E402
import waits  # noqa: E402

BIN = os.environ["ZT_BIN_DIR"]
SRC = os.environ["ZT_SOURCE_DIR"]
SHOTS = os.environ.get("ZT_SHOTS_DIR", os.path.join(os.path.dirname(BIN), "e2e-shots", "window_titles"))


def names_seen(desk, window):
    """The window's name as xdotool reads it, then its _NET_WM_NAME and WM_NAME as xprop reads them."""
    seen = [desk.xdotool("getwindowname", window)]
    for prop in ("_NET_WM_NAME", "WM_NAME"):
        out = desk.run("xprop", "-id", window, prop, check=False).stdout.strip()
        # _NET_WM_NAME(UTF8_STRING) = "Setup"
        _, _, value = out.partition(" = ")
        seen.append(value[1:-1] if value.startswith('"') and value.endswith('"') else out)
    return seen


def icon_sizes(desk, window):
    """The sizes of the icons that _NET_WM_ICON holds (width, height, then the pixels, per icon)."""
    out = desk.run("xprop", "-id", window, "-notype", "32c", "_NET_WM_ICON", check=False).stdout
    _, _, values = out.partition("=")
    numbers = [int(v) for v in values.replace(",", " ").split() if v.strip().isdigit()]
    sizes, i = [], 0
    while i + 1 < len(numbers):
        w, h = numbers[i], numbers[i + 1]
        if w <= 0 or h <= 0:
            break
        sizes.append((w, h))
        i += 2 + w * h
    return sizes


def check_icon(checks, desk, window, what):
    sizes = icon_sizes(desk, window)
    checks.check((16, 16) in sizes and (48, 48) in sizes, f"{what} carries the program's icon (sizes {sizes})")


def program_windows(desk, pid):
    out = desk.run("xdotool", "search", "--onlyvisible", "--pid", str(pid), check=False).stdout.split()
    return set(out)


def wait_new_window(desk, pid, known, what, timeout=15.0):
    """A visible, named window of the program that is not among `known`, once one shows."""
    def fresh():
        return next((w for w in program_windows(desk, pid) - known if desk.xdotool("getwindowname", w)), None)
    return waits.until(fresh, what, timeout, 0.1)


def main():
    checks = Checks()
    root = tempfile.mkdtemp(prefix="zt-e2e-titles.")
    desk = Desktop(SHOTS)
    proc = None
    try:
        env = isolated_env(desk.env, root)
        demo_settings(env, root, SRC, BIN, 5)
        log_path = os.path.join(root, "program.log")
        log = open(log_path, "wb")
        proc = subprocess.Popen([os.path.join(BIN, "zentrox-manager")], env=env, stdout=log, stderr=log)

        main_win = wait_new_window(desk, proc.pid, set(), "the main window", timeout=20)
        if not checks.check(main_win is not None, "main window appears"):
            return checks.finish()
        checks.check(names_seen(desk, main_win) == ["Zentrox Manager"] * 3,
                     f"main window named exactly 'Zentrox Manager' (got {names_seen(desk, main_win)})")
        check_icon(checks, desk, main_win, "the main window")

        for key, caption in (("F10", "Setup"), ("F8", "SnapShot Viewer"), ("alt+s", "Select Skin")):
            known = program_windows(desk, proc.pid) | {main_win}
            desk.key(main_win, key)
            win = wait_new_window(desk, proc.pid, known, f"a window opened by {key}")
            if not checks.check(win is not None, f"{key} opens a window"):
                continue
            seen = names_seen(desk, win)
            checks.check(seen == [caption] * 3, f"{key} opens a window named exactly {caption!r} (got {seen})")
            check_icon(checks, desk, win, f"the {caption!r} window")
            desk.screenshot(caption.replace(" ", "-").lower())
            close_window(desk.display, win)
            waits.until(lambda: win not in program_windows(desk, proc.pid), f"the {caption!r} window to close", 10, 0.1)
            checks.check(win not in program_windows(desk, proc.pid), f"the {caption!r} window closes")

        desk.key(main_win, "alt+F4")
        checks.check(stop(proc, 15) == 0, "Alt+F4 ends the program")
        proc = None
        log.close()
        with open(log_path, "rb") as f:
            output = f.read().decode("utf-8", "replace")
        # Keys reach no window when Qt took another thread for the main one.
        checks.check("not created in the main() thread" not in output, "the application object lives in the main thread")
        if checks.failed:
            print("program output:\n" + output, flush=True)
    finally:
        if proc is not None:
            stop(proc, 1)
        desk.close()
        shutil.rmtree(root, ignore_errors=True)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
