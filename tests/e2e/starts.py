#!/usr/bin/env python3
"""Many starts of the real program in a real window: each start shows the
main window, ends cleanly through a close request, and Qt never complains
that its application object was made on another thread than main()'s.

Starts run with the default skin and a ROM folder, so the start-up
read-ahead of both runs every time."""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from desktop import Checks, Desktop, close_window, demo_env, stop  # noqa: E402

BIN = os.environ["ZT_BIN_DIR"]
SRC = os.environ["ZT_SOURCE_DIR"]
SHOTS = os.environ.get("ZT_SHOTS_DIR", os.path.join(os.path.dirname(BIN), "e2e-shots", "starts"))
STARTS = int(os.environ.get("ZT_E2E_STARTS", "30"))
WARNING = "QApplication was not created in the main() thread"


def main():
    checks = Checks()
    root = tempfile.mkdtemp(prefix="zt-e2e-starts.")
    desk = Desktop(SHOTS)
    try:
        env = demo_env(desk.env, root, SRC, BIN, 20)
        program = os.path.join(BIN, "zentrox-manager")

        warned = shown = ended = 0
        for n in range(STARTS):
            log = os.path.join(root, f"start-{n}.err")
            with open(log, "wb") as err:
                proc = subprocess.Popen([program], env=env, cwd=env["HOME"], stdout=subprocess.DEVNULL, stderr=err)
                win = desk.find_window("Zentrox Manager")
                if win:
                    shown += 1
                    close_window(desk.display, win)
                else:
                    print(f"start {n + 1}: no window, see {desk.screenshot(f'start-{n + 1}-no-window')}", flush=True)
                rc = stop(proc, 15)
                if rc == 0:
                    ended += 1
                else:
                    print(f"start {n + 1}: ended with {rc}", flush=True)
            with open(log, "rb") as err:
                text = err.read().decode("utf-8", "replace")
            if not win:
                print(f"start {n + 1}: {text.strip()}", flush=True)
            if WARNING in text:
                warned += 1
                print(f"start {n + 1}: {text.strip()}", flush=True)
        checks.check(shown == STARTS, f"the main window showed on every start ({shown} of {STARTS})")
        checks.check(ended == STARTS, f"every start ended cleanly with code 0 ({ended} of {STARTS})")
        checks.check(warned == 0, f"no start made its application object off the main thread ({warned} of {STARTS} did)")
    finally:
        desk.close()
        shutil.rmtree(root, ignore_errors=True)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
