#!/usr/bin/env python3
"""Two copies of the real program at once, each in a real window: the second
uses a work folder of its own, and each exit removes only its own folder."""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from desktop import Checks, Desktop, close_window, demo_env, stop  # noqa: E402
import waits  # noqa: E402

BIN = os.environ["ZT_BIN_DIR"]
SRC = os.environ["ZT_SOURCE_DIR"]
SHOTS = os.environ.get("ZT_SHOTS_DIR", os.path.join(os.path.dirname(BIN), "e2e-shots", "two_copies"))


def main_windows(desk):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Zentrox Manager$"], env=desk.env,
                         capture_output=True, text=True).stdout.split()
    return set(out)


def wait_for(condition, what, timeout=20.0):
    return waits.until(condition, what, timeout, 0.1)


def main():
    checks = Checks()
    root = tempfile.mkdtemp(prefix="zt-e2e-two.")
    desk = Desktop(SHOTS)
    procs = []
    try:
        env = demo_env(desk.env, root, SRC, BIN, 5)
        program = os.path.join(BIN, "zentrox-manager")
        first_work = os.path.join(env["TMPDIR"], "Zentrox.Man")
        second_work = first_work + ".2"

        procs.append(subprocess.Popen([program], env=env, cwd=env["HOME"]))
        first = wait_for(lambda: main_windows(desk), "the first copy's window") or set()
        checks.check(len(first) == 1, "the first copy shows its window")
        checks.check(wait_for(lambda: os.path.isdir(os.path.join(first_work, "Jashugan")), "Zentrox.Man/Jashugan"),
                     "the first copy uses Zentrox.Man")
        procs.append(subprocess.Popen([program], env=env, cwd=env["HOME"]))
        both = wait_for(lambda: main_windows(desk) if len(main_windows(desk)) == 2 else None, "two main windows")
        checks.check(both is not None, "the second copy shows its window too")
        checks.check(wait_for(lambda: os.path.isdir(os.path.join(second_work, "Jashugan")), "Zentrox.Man.2/Jashugan"),
                     "the second copy uses Zentrox.Man.2")
        checks.check(os.path.isdir(second_work) and os.stat(second_work).st_mode & 0o777 == 0o700,
                     "Zentrox.Man.2 is private")
        desk.screenshot("two-copies")

        close_window(desk.display, next(iter(first)))
        checks.check(stop(procs[0], 15) == 0, "the first copy ends cleanly")
        checks.check(not os.path.exists(first_work), "the first copy removed its own folder")
        checks.check(os.path.isdir(os.path.join(second_work, "Jashugan")), "the second copy's folder is still there")
        second = wait_for(lambda: main_windows(desk), "the second copy's window")
        if second:
            close_window(desk.display, next(iter(second)))
        checks.check(stop(procs[1], 15) == 0, "the second copy ends cleanly")
        checks.check(not os.path.exists(second_work), "the second copy removed its own folder")
    finally:
        for p in procs:
            if p.poll() is None:
                stop(p, 1)
        desk.close()
        shutil.rmtree(root, ignore_errors=True)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
