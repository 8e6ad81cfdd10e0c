#!/usr/bin/env python3
"""Idle benchmark: the processor time the program takes at rest with its
windows on a real X display (Xvfb), the pointer over its title column,
against a minimal Qt program showing one empty window; the X server's share
is counted too. Subjects: the real program, and the program's six windows
(zt-bench-idle-program) with no game controller and with SDL's virtual one.
All alternate, each measured over the same interval once its start-up work
has settled; each round's sum with the X server is set against the minimal
window's of the same round, and the threads' wake-ups a second are counted.

  bench/idle/run.py [--build build] [--rounds 5] [--seconds 10]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e", "lib"))
sys.path.insert(0, os.path.join(HERE, "..", "common"))
from desktop import Desktop, isolated_env, stop  # noqa: E402
from preset import preset_program  # noqa: E402


GOAL = 0.2  # % of one core, the X server's share included


def cpu_seconds(pid):
    """Run time of all the process's threads so far (scheduler nanoseconds)."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total / 1e9


def wakeups(pid):
    """Times all the process's threads went to sleep and were woken so far."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total


def settle(pid):
    """Waits until a second passes with little CPU used: start-up work done."""
    deadline = time.monotonic() + 20
    last = cpu_seconds(pid)
    while time.monotonic() < deadline:
        time.sleep(1.0)
        now = cpu_seconds(pid)
        if now - last < 0.02:
            return
        last = now


def measure(desk, cmd, env, title, seconds):
    """% of one core used by the process and by the X server over `seconds`,
    and the process's wake-ups a second."""
    proc = subprocess.Popen(cmd, env=env, cwd=env["HOME"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        win = desk.find_window(title, timeout=30)
        if not win:
            raise RuntimeError(f"{cmd[0]}: no window {title!r}")
        x, y, w, h = desk.geometry(win)
        desk.move_to(x + w * 3 // 4, y + h // 3)  # over the title column
        settle(proc.pid)
        w0 = wakeups(proc.pid)
        p0, x0, t0 = cpu_seconds(proc.pid), cpu_seconds(desk.xvfb.pid), time.monotonic()
        time.sleep(seconds)
        p1, x1, t1 = cpu_seconds(proc.pid), cpu_seconds(desk.xvfb.pid), time.monotonic()
        w1 = wakeups(proc.pid)
        if proc.poll() is not None:
            raise RuntimeError(f"{cmd[0]} ended during the measurement")
        return 100 * (p1 - p0) / (t1 - t0), 100 * (x1 - x0) / (t1 - t0), (w1 - w0) / (t1 - t0)
    finally:
        proc.terminate()
        stop(proc, 5)


def spread(values, digits=3):
    return f"{min(values):.{digits}f} / {statistics.median(values):.{digits}f} / {max(values):.{digits}f}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(HERE, "..", "..", "build"))
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--seconds", type=float, default=10)
    args = ap.parse_args()
    bindir = os.path.abspath(os.path.join(args.build, "bin"))
    work = tempfile.mkdtemp(prefix="zt-bench-idle.")
    desk = Desktop(os.path.join(work, "shots"))
    try:
        env = isolated_env(desk.env, work)
        preset_program(work, env["XDG_CONFIG_HOME"], 40)
        main_title = "Zentrox Manager"
        subjects = {
            "minimal Qt window": ([os.path.join(bindir, "zt-bench-minimal-window")], "Minimal"),
            "program": ([os.path.join(bindir, "zentrox-manager")], main_title),
            "windows, no pad": ([os.path.join(bindir, "zt-bench-idle-program")], main_title),
            "windows, virtual pad": ([os.path.join(bindir, "zt-bench-idle-program"), "--pad"], main_title),
        }
        runs = {name: [] for name in subjects}
        for n in range(args.rounds):
            order = list(subjects) if n % 2 == 0 else list(reversed(subjects))
            for name in order:
                cmd, title = subjects[name]
                runs[name].append(measure(desk, cmd, env, title, args.seconds))
        print(f"idle CPU on Xvfb, {args.rounds} rounds of {args.seconds:.0f} s, % of one core (min / median / max)")
        print("| subject | its own CPU | X server's CPU | both | both, minus the minimal window's (per round) "
              "| its wake-ups / s |")
        print("|---|---|---|---|---|---|")
        floor = [a + b for a, b, _ in runs["minimal Qt window"]]
        for name in subjects:
            both = [a + b for a, b, _ in runs[name]]
            excess = "" if name == "minimal Qt window" else spread([t - f for t, f in zip(both, floor)])
            print(f"| {name} | {spread([a for a, _, _ in runs[name]])} | {spread([b for _, b, _ in runs[name]])} "
                  f"| {spread(both)} | {excess} | {spread([w for _, _, w in runs[name]], 1)} |")
        pad = [p[0] - q[0] for p, q in zip(runs["windows, virtual pad"], runs["windows, no pad"])]
        print(f"| the pad's own cost | {spread(pad)} | | | | |")
        worst = max(max(a + b for a, b, _ in runs[name]) for name in subjects)
        print(f"goal: at most {GOAL:.2f} % with the X server, no more than the minimal window; "
              f"highest round of any subject {worst:.3f} %")
    finally:
        desk.close()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
