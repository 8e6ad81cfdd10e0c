#!/usr/bin/env python3
"""Idle benchmark: the CPU time the program uses over 10 s while nothing
happens, with no game controller and with a virtual one connected, against
an idle minimal Qt window; each under its own Xvfb display, the three
alternated, repeated; prints min/median/max of each and of the ratios.

  bench/idle/pads.py [--build build] [--runs 5] [--seconds 10]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(SRC, "tests", "e2e", "lib"))
from desktop import Desktop, isolated_env, stop  # noqa: E402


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


def one_run(desk, cmd, env, title, seconds):
    proc = subprocess.Popen(cmd, env=env, cwd=env["HOME"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if not desk.find_window(title, timeout=30):
            raise RuntimeError(f"{cmd[0]} showed no window titled {title}")
        # Start-up work ends before the idle window opens: wait until one
        # second passes with little CPU used.
        deadline = time.monotonic() + 20
        last = cpu_seconds(proc.pid)
        while time.monotonic() < deadline:
            time.sleep(1.0)
            now = cpu_seconds(proc.pid)
            if now - last < 0.02:
                break
            last = now
        start = cpu_seconds(proc.pid)
        t0 = time.monotonic()
        time.sleep(seconds)
        used = cpu_seconds(proc.pid) - start
        wall = time.monotonic() - t0
        if proc.poll() is not None:
            raise RuntimeError(f"{cmd[0]} ended during the measurement")
        return used / wall
    finally:
        proc.terminate()
        stop(proc, 5)


def spread(values, fmt):
    return f"min {fmt(min(values))}  median {fmt(statistics.median(values))}  max {fmt(max(values))}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(SRC, "build"))
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--seconds", type=float, default=10.0)
    args = ap.parse_args()
    bin_dir = os.path.join(os.path.abspath(args.build), "bin")
    root = tempfile.mkdtemp(prefix="zt-bench-idle.")
    desk = Desktop(os.path.join(root, "shots"))
    try:
        env = isolated_env(desk.env, root)
        demo = os.path.join(root, "demo")
        subprocess.run([sys.executable, os.path.join(SRC, "tools/demo-data/make-demo.py"), "--out", demo,
                        "--emulator", os.path.join(bin_dir, "zt-stand-in-emulator")], check=True,
                       stdout=subprocess.DEVNULL)
        env["XDG_CONFIG_HOME"] = os.path.join(demo, "config")
        subjects = {
            "minimal Qt window": ([os.path.join(bin_dir, "zt-bench-minimal-window")], "Minimal"),
            "program, no pad": ([os.path.join(bin_dir, "zt-bench-idle-program")], "Zentrox Manager"),
            "program, virtual pad": ([os.path.join(bin_dir, "zt-bench-idle-program"), "--pad"], "Zentrox Manager"),
        }
        results = {name: [] for name in subjects}
        for run in range(args.runs):
            order = list(subjects) if run % 2 == 0 else list(reversed(subjects))
            for name in order:
                cmd, title = subjects[name]
                results[name].append(one_run(desk, cmd, env, title, args.seconds))
            print(f"run {run + 1}: " + ", ".join(f"{n} {results[n][-1] * 100:.3f} %" for n in subjects), flush=True)
        pct = lambda v: f"{v * 100:.3f} %"
        print(f"\nCPU while idle over {args.seconds:.0f} s, % of one core, {args.runs} runs (Xvfb):")
        for name in subjects:
            print(f"  {name:22s} {spread(results[name], pct)}")
        floor = results["minimal Qt window"]
        for name in ("program, no pad", "program, virtual pad"):
            if min(floor) <= 0:
                print(f"  ratio {name:16s} none: the minimal window used no measurable CPU")
                continue
            ratios = [v / f for v, f in zip(results[name], floor)]
            print(f"  ratio {name:16s} {spread(ratios, lambda r: f'{r:.2f}x')}")
        pad = [p - n for p, n in zip(results["program, virtual pad"], results["program, no pad"])]
        print(f"  the pad's own cost     {spread(pad, pct)}")
        return 0
    finally:
        desk.close()


if __name__ == "__main__":
    sys.exit(main())
