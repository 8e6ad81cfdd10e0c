#!/usr/bin/env python3
"""Launch benchmark: a click on a title until the DOS program's first action
(the DOS stand-in's "start" log line, written when it begins) against a bare
DOSBox start and end ("dosbox -c exit") on the same display, alternated.

The program runs on a demo set-up of its own under Xvfb, DOSBox in a window
(the user's dosbox.conf route) with no sound; each launch extracts the demo
emulator, BIOS and game archives, writes the batch file and runs it through
command.com in DOSBox. Prints the min, median and max of each side and of
their ratio.

  bench/dosbox/run.py [--build build] [--runs 20]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(TOP, "tests", "e2e", "lib"))
from desktop import Desktop, close_window, stop  # noqa: E402
from dosdemo import dos_demo, main_window, start_program, work_folder  # noqa: E402


def log_text(path):
    try:
        with open(path, "rb") as f:
            return f.read().decode("latin-1")
    except FileNotFoundError:
        return ""


def wait_for(done, timeout, every=0.001):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if done():
            return time.monotonic()
        time.sleep(every)
    return None


def click_to_first_action(desk, at, log, snaps):
    """Seconds from the click to the DOS program's start line; waits for the launch to end."""
    starts = log_text(log).count("start\t")
    shots = len(os.listdir(snaps))
    # Into the title from outside it, as a user's pointer comes: a click without that is not always taken.
    desk.move_to(at[0] - 160, at[1] + 250)
    desk.move_to(*at)
    t0 = time.monotonic()
    desk.run("xdotool", "click", "1")
    t1 = wait_for(lambda: log_text(log).count("start\t") > starts, timeout=10)
    if t1 is None:
        return None  # the click was not taken: the caller clicks again
    if not wait_for(lambda: len(os.listdir(snaps)) > shots, timeout=60, every=0.02):
        raise RuntimeError("the launch did not end with a screenshot")
    return t1 - t0


def bare_dosbox(desk, env):
    t0 = time.monotonic()
    subprocess.run(["dosbox", "-c", "exit"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=60, check=True)
    return time.monotonic() - t0


def summary(name, values, unit=1000.0, suffix=" ms"):
    return (f"{name:<34} min {min(values) * unit:8.2f}{suffix}  median {statistics.median(values) * unit:8.2f}{suffix}"
            f"  max {max(values) * unit:8.2f}{suffix}")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=os.path.join(TOP, "build"))
    ap.add_argument("--runs", type=int, default=20)
    args = ap.parse_args()
    bin_dir = os.path.join(os.path.abspath(args.build), "bin")

    root = tempfile.mkdtemp(prefix="zt-bench-dosbox.")
    desk = Desktop(os.path.join(root, "shots"))
    proc = None
    try:
        env, demo = dos_demo(desk, root, TOP, bin_dir, games=5, run_ms=0)
        log = os.path.join(work_folder(env), "EMU.LOG")
        snaps = os.path.join(demo, "snapshots")
        proc = start_program(bin_dir, env)
        found = wait_for(lambda: main_window(desk), timeout=30, every=0.1)
        if not found:
            raise RuntimeError("the main window did not appear")
        win, wx, wy = main_window(desk)
        title = (wx + 360, wy + 51)
        bare_dosbox(desk, env)  # DOSBox's first start writes its own settings: not measured

        clicks, bares, ratios = [], [], []
        while len(ratios) < args.runs:
            click = click_to_first_action(desk, title, log, snaps)
            if click is None:
                print("a click was not taken; clicking again", file=sys.stderr, flush=True)
                continue
            bare = bare_dosbox(desk, env)
            clicks.append(click)
            bares.append(bare)
            ratios.append(click / bare)
            print(f"run {len(ratios)}: {click * 1000:.1f} ms vs {bare * 1000:.1f} ms", file=sys.stderr, flush=True)
        print(f"{args.runs} runs, alternated, on {os.cpu_count()} cores")
        print(summary("click to the DOS program's start", clicks))
        print(summary("bare 'dosbox -c exit'", bares))
        print(summary("ratio", ratios, unit=1.0, suffix="x"))
        print(f"the launch adds {(statistics.median(clicks) - statistics.median(bares)) * 1000:.1f} ms (medians)")
        close_window(desk.display, win)
        stop(proc, 20)
        proc = None
    finally:
        if proc:
            proc.kill()
            proc.wait()
        desk.close()
        shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
