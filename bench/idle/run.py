#!/usr/bin/env python3
"""Idle benchmark: the processor time the real program takes at rest with its
windows on a real X display (Xvfb), the pointer over its title column, against
a minimal Qt program showing one empty window; the X server's share is
counted too. The two alternate, each measured over the same interval.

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

TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime + stime


def measure(desk, cmd, env, title, seconds):
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        win = desk.find_window(title)
        if not win:
            raise RuntimeError(f"{cmd[0]}: no window {title!r}")
        x, y, w, h = desk.geometry(win)
        desk.move_to(x + w * 3 // 4, y + h // 3)  # over the title column
        time.sleep(1.0)  # start-up work done: the measured interval is rest only
        p0, x0, t0 = cpu_seconds(proc.pid), cpu_seconds(desk.xvfb.pid), time.monotonic()
        time.sleep(seconds)
        p1, x1, t1 = cpu_seconds(proc.pid), cpu_seconds(desk.xvfb.pid), time.monotonic()
        return 100 * (p1 - p0) / (t1 - t0), 100 * (x1 - x0) / (t1 - t0)
    finally:
        proc.terminate()
        stop(proc, 5)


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
        runs = {"program": [], "minimal": []}
        for _ in range(args.rounds):
            runs["minimal"].append(measure(desk, [os.path.join(bindir, "zt-bench-minimal-window")], env, "Minimal",
                                           args.seconds))
            runs["program"].append(measure(desk, [os.path.join(bindir, "zentrox-manager")], env, "Zentrox Manager",
                                           args.seconds))
        print(f"idle CPU on Xvfb, {args.rounds} rounds of {args.seconds:.0f} s, % of one core (min / median / max)")
        print("| program | its own CPU | X server's CPU |")
        print("|---|---|---|")
        for name in ("minimal", "program"):
            own = [a for a, _ in runs[name]]
            xs = [b for _, b in runs[name]]
            print(f"| {name} | {min(own):.2f} / {statistics.median(own):.2f} / {max(own):.2f} "
                  f"| {min(xs):.2f} / {statistics.median(xs):.2f} / {max(xs):.2f} |")
    finally:
        desk.close()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
