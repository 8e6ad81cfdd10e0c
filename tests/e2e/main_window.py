#!/usr/bin/env python3
"""The program in a real window: outline, title column, hover colours,
scrolling, F5, dragging, exit, and the next start where it was left."""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from desktop import Checks, Desktop, demo_settings, isolated_env, read_hive, stop  # noqa: E402
import waits  # noqa: E402

BIN = os.environ["ZT_BIN_DIR"]
SRC = os.environ["ZT_SOURCE_DIR"]
SHOTS = os.environ.get("ZT_SHOTS_DIR", os.path.join(os.path.dirname(BIN), "e2e-shots", "main_window"))


def is_red(c):
    return c[0] > 180 and c[1] < 90 and c[2] < 90


def is_yellow(c):
    return c[0] > 180 and c[1] > 180 and c[2] < 90


def count(colors, pred):
    return sum(n for c, n in colors.items() if pred(c))


def placed(desk, window, where, what, timeout=10.0):
    """The window's geometry once where(geometry) holds; its last geometry when it never does."""
    return waits.until(lambda: where(desk.geometry(window)) and desk.geometry(window), what, timeout) \
        or desk.geometry(window)


def main():
    checks = Checks()
    root = tempfile.mkdtemp(prefix="zt-e2e-main.")
    desk = Desktop(SHOTS)
    try:
        env = isolated_env(desk.env, root)
        demo = demo_settings(env, root, SRC, BIN, 20)
        program = os.path.join(BIN, "zentrox-manager")

        proc = subprocess.Popen([program], env=env)
        win = desk.find_window("Zentrox Manager")
        checks.check(win is not None, "main window appears")
        if not win:
            proc.kill()
            return checks.finish()
        centred = (1024 - 640) // 2, (768 - 433) // 2
        x, y, w, h = placed(desk, win, lambda g: g[2:] == (640, 430) and abs(g[0] - centred[0]) <= 1
                            and abs(g[1] - centred[1]) <= 1, "the main window to be 640 x 430 and centred")
        checks.check((w, h) == (640, 430), f"window is 640 x 430 (got {w} x {h})")
        checks.check(abs(x - centred[0]) <= 1 and abs(y - centred[1]) <= 1, f"window centred (at {x},{y})")
        waits.region_is(desk, (x + 350, y + 45, 250, 260), lambda c: count(c, is_red) > 300, "the titles to be drawn")
        waits.settled(desk, (x, y, w, h), "the main window to be painted")
        shot = desk.screenshot("started")
        # Outside the outline the root window shows (black on Xvfb); inside, the skin.
        corner = desk.region_colors(shot, x + 2, y + 2, 8, 8)
        checks.check(set(corner) == {(0, 0, 0)}, "top left corner outside the outline is not drawn")
        titles = desk.region_colors(shot, x + 350, y + 45, 250, 260)
        checks.check(count(titles, is_red) > 300, "title column drawn in red")
        count_label = desk.region_colors(shot, x + 472, y + 352, 97, 16)
        checks.check(count(count_label, lambda c: c[1] > 180 and c[0] < 90 and c[2] < 90) > 20, "ROM count label in lime")

        # Hover over the first title turns it yellow within the 100 ms poll.
        desk.move_to(x + 360, y + 52)
        waits.region_is(desk, (x + 350, y + 45, 150, 16), lambda c: count(c, is_yellow) > 20,
                        "the hovered title to turn yellow")
        shot = desk.screenshot("title-hover")
        first = desk.region_colors(shot, x + 350, y + 45, 150, 16)
        checks.check(count(first, is_yellow) > 20, "hovered title turns yellow")
        second = desk.region_colors(shot, x + 360, y + 65, 150, 16)
        checks.check(count(second, is_yellow) == 0 and count(second, is_red) > 20, "other titles stay red")

        # Drag the middle: the window follows the pointer.
        desk.move_to(x + 280, y + 168)
        desk.xdotool("mousedown", 1)
        for step in range(1, 6):
            desk.xdotool("mousemove", "--sync", x + 280 + 10 * step, y + 168 + 6 * step)
            # Each move once the window has followed the one before.
            placed(desk, win, lambda g, s=step: g[:2] == (x + 10 * s, y + 6 * s),
                   f"the window to follow the pointer by {10 * step},{6 * step}")
        desk.xdotool("mouseup", 1)
        nx, ny, _, _ = placed(desk, win, lambda g: g[:2] == (x + 50, y + 30), "the window to move by 50,30")
        checks.check((nx - x, ny - y) == (50, 30), f"dragging moved the window by 50,30 (got {nx - x},{ny - y})")
        x, y = nx, ny
        desk.screenshot("dragged")

        # Down arrow scrolls one entry; F5 re-reads the folder.
        titles = (x + 350, y + 45, 250, 260)
        before = waits.grab(desk)
        desk.click(x + 520, y + 325)
        desk.move_to(x + 300, y + 400)
        waits.changed_then_settled(desk, titles, before, "the titles to scroll one entry")
        desk.screenshot("scrolled")
        open(os.path.join(demo, "roms", "AAA_New_Game.zip"), "wb").write(b"PK\x05\x06" + b"\0" * 18)
        before = waits.grab(desk)
        desk.key(win, "F5")
        waits.changed_then_settled(desk, (x + 472, y + 352, 97, 16), before, "F5 to count the new game")
        desk.screenshot("after-f5")

        # The exit spot ends the program with exit code 0.
        desk.click(x + 497, y + 20)
        rc = stop(proc, 15)
        checks.check(rc == 0, f"exit spot ends the program with code 0 (got {rc})")
        hive = read_hive(env["XDG_CONFIG_HOME"])
        for name in ("CurRom", "X", "Y", "ZTzip", "RomDir", "BiosZip", "SnapShotDir", "ThumbDir", "MO_vsync",
                     "MO_STCA", "MO_MX", "FrameSkipVal", "ScanlinesVal", "MO_VGA"):
            checks.check(name in hive, f"hive holds {name}")
        checks.check(hive.get("X") == str(x) and hive.get("Y") == str(y), f"stored place {hive.get('X')},{hive.get('Y')}")
        checks.check(hive.get("CurRom") == "1", f"stored list position 1 (got {hive.get('CurRom')})")
        checks.check(not os.path.exists(os.path.join(env["TMPDIR"], "Zentrox.Man", "Jashugan")), "work folder removed")

        # The next start opens at the stored place.
        proc = subprocess.Popen([program], env=env)
        win = desk.find_window("Zentrox Manager")
        if checks.check(win is not None, "second start shows the window"):
            sx, sy, _, _ = placed(desk, win, lambda g: g[:2] == (x, y), "the second start's window at the stored place")
            checks.check((sx, sy) == (x, y), f"second start at the stored place ({sx},{sy})")
            desk.screenshot("second-start")
            desk.key(win, "alt+F4")
        stop(proc)
    finally:
        desk.close()
        shutil.rmtree(root, ignore_errors=True)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
