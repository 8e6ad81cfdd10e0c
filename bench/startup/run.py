#!/usr/bin/env python3
"""Start-up benchmark: the program with 20,000 archives in its ROM folder
against a minimal Qt program that shows one empty window, side by side.

Measures, for each run, the time from process start to the first paint of the
main window (reported through ZT_SHOWN_PROBE) and the resident memory at that
moment; prints the medians and the ratios. The same minimal window with one
line of bold text runs beside them for reference: it shows what the font
set-up alone costs a window that draws any text.

The program keeps the ROM folder's listing between runs while the folder is
unchanged, as a user's start usually finds it; --fresh-listing removes the
kept listing before each run, as the first start after the folder changed.

--thumbnails N puts N thumbnail files into the thumbnail folder and stores a
selection whose game has one (a 320 x 224 bitmap), so that the start has
that thumbnail to find in a large folder.

  bench/startup/run.py [--build build] [--runs 15] [--archives 20000] [--platform offscreen|xcb]
                       [--fresh-listing] [--thumbnails 50000]
"""
import argparse
import os
import select
import shutil
import struct
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from preset import preset_program  # noqa: E402


GOAL = 1.3  # the program against the minimal window, in time and in memory


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def write_bmp(path, width, height, bgr):
    """A 24-bit bitmap in one colour."""
    row = bytes(bgr) * width
    row += b"\0" * (-len(row) % 4)
    pixels = row * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def preset_thumbnails(work, config_home, count, archives):
    """`count` thumbnail files, one of them the stored selection's game's."""
    thumbs = os.path.join(work, "thumbs")
    for i in range(count):
        open(os.path.join(thumbs, f"other game {i:05d}.jpg"), "wb").close()
    selected = min(5, archives - 1)
    write_bmp(os.path.join(thumbs, f"game {selected:05d}.bmp"), 320, 224, (160, 90, 40))
    with open(os.path.join(config_home, "zentrox-manager", "registry.reg"), "a") as f:
        f.write(f'"SelRom"="{selected}"\n')
    # A folder as a user has it has not changed in the last seconds.
    while time.time() - os.stat(thumbs).st_mtime < 2.1:
        time.sleep(0.1)


def one_run(cmd, env, work):
    fifo = os.path.join(work, "probe")
    if os.path.exists(fifo):
        os.remove(fifo)
    os.mkfifo(fifo)
    env = dict(env, ZT_SHOWN_PROBE=fifo)
    start = time.monotonic()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    fd = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    try:
        deadline = start + 30
        data = b""
        while b"shown" not in data:
            if time.monotonic() > deadline or proc.poll() is not None:
                raise RuntimeError(f"{cmd[0]} did not show its window")
            r, _, _ = select.select([fd], [], [], 0.05)
            if r:
                data += os.read(fd, 64)
        elapsed = time.monotonic() - start
        rss = rss_kib(proc.pid)
    finally:
        os.close(fd)
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    return elapsed, rss


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "..", "build"))
    ap.add_argument("--runs", type=int, default=15)
    ap.add_argument("--archives", type=int, default=20000)
    ap.add_argument("--platform", default="offscreen", help="offscreen, or xcb (on $DISPLAY)")
    ap.add_argument("--fresh-listing", action="store_true", help="no listing kept from the run before")
    ap.add_argument("--thumbnails", type=int, default=0,
                    help="thumbnail files, with a stored selection whose game has one")
    args = ap.parse_args()
    bindir = os.path.abspath(os.path.join(args.build, "bin"))
    program = os.path.join(bindir, "zentrox-manager")
    minimal = os.path.join(bindir, "zt-bench-minimal-window")

    work = tempfile.mkdtemp(prefix="zt-bench-startup.")
    try:
        for d in ("home", "cache", "tmp"):
            os.makedirs(os.path.join(work, d))
        preset_program(work, os.path.join(work, "config"), args.archives)
        if args.thumbnails:
            preset_thumbnails(work, os.path.join(work, "config"), args.thumbnails, args.archives)
        env = dict(os.environ, QT_QPA_PLATFORM=args.platform, HOME=os.path.join(work, "home"),
                   XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_CACHE_HOME=os.path.join(work, "cache"),
                   TMPDIR=os.path.join(work, "tmp"))
        kept = os.path.join(work, "cache", "zentrox-manager", "folder-listing")
        # warm the file cache and the font cache once
        one_run([minimal], env, work)
        one_run([program], env, work)
        if not args.fresh_listing:
            # A listing is kept once the folder's last change is two seconds old.
            roms = os.path.join(work, "roms")
            deadline = time.monotonic() + 30
            while not os.path.exists(kept):
                if time.monotonic() > deadline:
                    raise RuntimeError("the program kept no listing of the ROM folder")
                if time.time() - os.stat(roms).st_ctime > 2.1:
                    one_run([program], env, work)
                else:
                    time.sleep(0.1)
        results = {"program": [], "minimal": [], "minimal, one line of text": []}
        for _ in range(args.runs):
            results["minimal"].append(one_run([minimal], env, work))
            results["minimal, one line of text"].append(one_run([minimal, "--text"], env, work))
            if args.fresh_listing and os.path.exists(kept):
                os.remove(kept)
            results["program"].append(one_run([program], env, work))
        med = {k: (statistics.median(t for t, _ in v), statistics.median(r for _, r in v)) for k, v in results.items()}
        listing = "read afresh at each start" if args.fresh_listing else "kept from the run before"
        thumbs = f", {args.thumbnails} thumbnails and a stored selection with one" if args.thumbnails else ""
        print(f"start-up to window shown, {args.archives} archives (listing {listing}){thumbs}, "
              f"{args.runs} runs each, platform {args.platform}")
        print(f"{'':26}{'median time':>12}{'median RSS':>14}")
        for k in ("minimal", "minimal, one line of text", "program"):
            print(f"{k:26}{med[k][0] * 1000:9.1f} ms{med[k][1] / 1024:11.1f} MiB")
        tr = med["program"][0] / med["minimal"][0]
        mr = med["program"][1] / med["minimal"][1]
        print(f"ratio of the medians: time {tr:.2f}, memory {mr:.2f} (goal <= {GOAL} for both)")
        pairs = list(zip(results["program"], results["minimal"]))
        for what, i in (("time", 0), ("memory", 1)):
            ratios = [p[i] / m[i] for p, m in pairs]
            print(f"per run, program / minimal {what}: min {min(ratios):.2f}, "
                  f"median {statistics.median(ratios):.2f}, max {max(ratios):.2f}")
        text = med["minimal, one line of text"]
        print(f"for reference, program / minimal with one line of text: time {med['program'][0] / text[0]:.2f}, "
              f"memory {med['program'][1] / text[1]:.2f}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
