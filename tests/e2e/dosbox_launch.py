#!/usr/bin/env python3
"""A click on a demo title in the real program opens a real DOSBox window
running the DOS stand-in emulator: the main window is disabled while it runs
and enabled after, a key ends the DOS program, and its screenshot arrives in
the snapshot folder byte for byte."""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from desktop import Checks, Desktop, close_window, stop, wait_for_file  # noqa: E402
from dosdemo import dos_demo, find_windows, main_window, start_program, work_folder  # noqa: E402
import waits  # noqa: E402

BIN = os.environ["ZT_BIN_DIR"]
SRC = os.environ["ZT_SOURCE_DIR"]
BUILD = os.environ.get("ZT_BUILD_DIR", os.path.dirname(BIN))
SHOTS = os.environ.get("ZT_SHOTS_DIR", os.path.join(BUILD, "e2e-shots", "dosbox_launch"))

SCREEN_BYTES = 14 + 40 + 1024 + 320 * 200
DOS_BLUE = (0, 0, 170)


def titles(desk, x, y, label):
    return desk.region_colors(desk.screenshot(label), x + 350, y + 45, 250, 260)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    checks = Checks()
    root = tempfile.mkdtemp(prefix="zt-e2e-dosbox.")
    desk = Desktop(SHOTS)
    proc = None
    try:
        env, demo = dos_demo(desk, root, SRC, BIN, games=20, run_ms=60000)  # the run lasts until a key
        work = work_folder(env)
        snaps = os.path.join(demo, "snapshots")
        proc = start_program(BIN, env)
        found = waits.until(lambda: main_window(desk), "the main window of 640 x 430", 30, 0.1)
        checks.check(found is not None, "the main window appears")
        if not found:
            return checks.finish()
        win, wx, wy = found
        desk.move_to(wx + 200, wy + 300)
        idle = titles(desk, wx, wy, "idle")

        # The first title, the pointer coming into it from outside; a click that
        # was not taken (a click without a move before it is not always) is given again.
        batch = os.path.join(work, "ZtMan.BaT")

        def click_title():
            desk.move_to(wx + 200, wy + 300)
            desk.click(wx + 360, wy + 51)
            return waits.until(lambda: os.path.exists(batch), f"'{batch}' to exist", 3, 0.2, report=False)
        started = waits.until(click_title, "a click on the first title to write the launch's batch file", 40, 0)
        checks.check(bool(started), "a click on the first title starts a launch")
        dosbox = waits.until(lambda: find_windows(desk, "^DOSBox"), "a window titled 'DOSBox...'", 60, 0.1)
        checks.check(bool(dosbox), "a click on a title opens a DOSBox window")
        if not dosbox:
            desk.screenshot("no-dosbox")
            return checks.finish()
        dosbox = dosbox[-1]
        shot_file = os.path.join(work, "SHOTS", "SHOT0001.BMP")
        drawn = waits.until(lambda: os.path.exists(shot_file) and os.path.getsize(shot_file) == SCREEN_BYTES,
                      f"'{shot_file}' of {SCREEN_BYTES} bytes", 60, 0.1)
        checks.check(bool(drawn), "the DOS program wrote its screenshot")
        screen = read(shot_file) if drawn else b""
        dx, dy, dw, dh = desk.geometry(dosbox)
        inside = waits.until(lambda: desk.region_colors(desk.screenshot("dosbox-window"), dx, dy, dw, dh)
                       .get(DOS_BLUE, 0) > dw * dh // 4, "DOSBox's window to show a blue screen", 20, 0.3)
        checks.check(bool(inside), f"the DOSBox window ({dw} x {dh}) shows the DOS program's blue screen")

        # The down arrow, while the window is disabled: the titles below DOSBox's window stay.
        top = max(wy + 45, dy + dh)
        below = (wx + 350, top, 250, wy + 305 - top)
        before = desk.region_colors(desk.screenshot("before-click"), *below)
        desk.click(wx + 522, wy + 327)

        desk.xdotool("windowfocus", "--sync", dosbox)
        desk.xdotool("key", "space")
        checks.check(desk.wait_gone("DOSBox.*", timeout=30), "a key ends the DOS program and DOSBox closes")
        # There is no window manager to give the focus back.
        desk.xdotool("windowfocus", "--sync", win)
        harvested = os.path.join(snaps, "ShOT3.BmP")
        checks.check(wait_for_file(harvested, timeout=30), "the screenshot arrives as ShOT3.BmP")
        checks.check(os.path.exists(harvested) and read(harvested) == screen, "byte for byte")
        # The program took the click in before it saw DOSBox end and harvested: a scroll would show by now.
        waits.settled(desk, below, "the titles below DOSBox's window to be painted")
        checks.check(desk.region_colors(desk.screenshot("click-while-running"), *below) == before,
                     "the main window takes no click while DOSBox runs")
        log = waits.until(lambda: os.path.exists(os.path.join(work, "EMU.LOG")) and
                    "end\t" in read(os.path.join(work, "EMU.LOG")).decode("latin-1") and
                    read(os.path.join(work, "EMU.LOG")).decode("latin-1"), "EMU.LOG to end with 'end'", 10, 0.1) or ""
        checks.check("tail= C:\\JASHUGAN\t" in log, "the DOS program got the game folder as C:\\JASHUGAN")
        checks.check("result=0" in log and "title=Blue Moon" in log, "it showed the title from title.txt")
        if "result=0" not in log:
            print(log)

        # Enabled again: the same arrow now scrolls the titles; a click not taken is given again.
        def scroll_down():
            desk.move_to(wx + 200, wy + 300)
            desk.click(wx + 522, wy + 327)
            desk.move_to(wx + 200, wy + 300)
            return waits.until(lambda: titles(desk, wx, wy, "after") != idle, "the titles to scroll", 2, 0.1,
                               report=False)
        scrolled = waits.until(scroll_down, "a click on the down arrow to scroll the titles", 30, 0)
        checks.check(bool(scrolled), "the main window is enabled again after DOSBox ends")
        close_window(desk.display, win)
        code = stop(proc, 20)
        checks.check(code == 0, "the program exits")
        proc = None
    finally:
        if proc:
            proc.kill()
            proc.wait()
        desk.close()
        shutil.rmtree(root, ignore_errors=True)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
