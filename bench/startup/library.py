#!/usr/bin/env python3
"""Start-up with the game library: the program with 20,000 archives and a
gamelist.xml naming them all (with --dat: a DAT in the ROM folder naming
them instead, its names kept from a start before), against the same program
and folder without it, in turns. Each run's time is from process start to
the main window's first paint (ZT_SHOWN_PROBE); the ROM folders' listings
are kept between runs, as a user's start usually finds them.

  bench/startup/library.py [--build build] [--runs 21] [--archives 20000] [--platform offscreen|xcb] [--dat]
"""
import argparse
import os
import shutil
import subprocess
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from preset import preset_program  # noqa: E402
from run import one_run  # noqa: E402

GOAL = 1.1


def game_list(roms, archives):
    with open(os.path.join(roms, "gamelist.xml"), "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0"?>\n<gameList>\n')
        for i in range(archives):
            f.write(f"\t<game id=\"{i}\" source=\"ScreenScraper.fr\">\n\t\t<path>./game_{i:05d}.zip</path>\n"
                    f"\t\t<name>The Game of Number {archives - i} &amp; Friends</name>\n"
                    f"\t\t<desc>A game of its time, with a description of a few lines as scrapers write them, "
                    f"so that the file has the size a real one has.</desc>\n"
                    f"\t\t<releasedate>19{90 + i % 10}0101T000000</releasedate>\n\t\t<developer>SNK</developer>\n"
                    f"\t\t<publisher>SNK</publisher>\n\t\t<genre>Fighting</genre>\n\t\t<players>1-2</players>\n"
                    f"\t\t<image>./images/game_{i:05d}.png</image>\n\t</game>\n")
        f.write("</gameList>\n")


def dat(roms, archives):
    """A DAT as ROM managers write it, each game with its ROM files."""
    with open(os.path.join(roms, "neogeo.dat"), "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0"?>\n<datafile>\n\t<header><name>Neo-Geo</name></header>\n')
        for i in range(archives):
            f.write(f"\t<game name=\"game_{i:05d}\">\n\t\t<description>The Game of Number {archives - i} "
                    f"&amp; Friends</description>\n\t\t<year>19{90 + i % 10}</year>\n"
                    f"\t\t<manufacturer>SNK</manufacturer>\n")
            for r in range(3):
                f.write(f"\t\t<rom name=\"{i:05d}-p{r}.p1\" size=\"1048576\" crc=\"{i * 7 + r:08x}\"/>\n")
            f.write("\t</game>\n")
        f.write("</datafile>\n")


def keep_dat_names(program, env, work):
    """One start left running until it has kept the DAT's names."""
    kept = os.path.join(env["XDG_CACHE_HOME"], "zentrox-manager", "dat-names")
    proc = subprocess.Popen([program], env=dict(env, ZT_SHOWN_PROBE=os.path.join(work, "kept-probe")),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 60
        while not os.path.exists(kept):
            if time.monotonic() > deadline or proc.poll() is not None:
                raise RuntimeError("the DAT's names were not kept")
            time.sleep(0.05)
    finally:
        proc.terminate()
        proc.wait(10)


def setup(work, archives, with_list, with_dat=False):
    for d in ("home", "cache", "tmp", "data"):
        os.makedirs(os.path.join(work, d))
    roms = preset_program(work, os.path.join(work, "config"), archives)
    if with_list:
        (dat if with_dat else game_list)(roms, archives)
    return {"HOME": os.path.join(work, "home"), "XDG_CONFIG_HOME": os.path.join(work, "config"),
            "XDG_CACHE_HOME": os.path.join(work, "cache"), "XDG_DATA_HOME": os.path.join(work, "data"),
            "TMPDIR": os.path.join(work, "tmp")}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "..", "build"))
    ap.add_argument("--runs", type=int, default=21)
    ap.add_argument("--archives", type=int, default=20000)
    ap.add_argument("--platform", default="offscreen", help="offscreen, or xcb (on $DISPLAY)")
    ap.add_argument("--dat", action="store_true", help="a DAT (its names kept) instead of the gamelist.xml")
    args = ap.parse_args()
    label = "with DAT" if args.dat else "with gamelist.xml"
    meta = "neogeo.dat" if args.dat else "gamelist.xml"
    program = os.path.join(os.path.abspath(os.path.join(args.build, "bin")), "zentrox-manager")
    top = tempfile.mkdtemp(prefix="zt-bench-library.")
    try:
        envs = {}
        for name, with_list in (("without", False), (label, True)):
            work = os.path.join(top, "with" if with_list else "without")
            os.makedirs(work)
            envs[name] = dict(os.environ, QT_QPA_PLATFORM=args.platform,
                              **setup(work, args.archives, with_list, args.dat))
        size = os.path.getsize(os.path.join(top, "with", "roms", meta))
        # The program keeps what it read (the listing, the games) only of files that
        # have stood unchanged for two seconds: the same tick of a coarse clock
        # could hide a change.
        time.sleep(max(0.0, 2.5 - (time.time() - os.stat(os.path.join(top, "with", "roms")).st_mtime)))
        # Warm the caches, and let each folder's listing be kept.
        for _ in range(3):
            for env in envs.values():
                one_run([program], env, top)
        if args.dat:
            keep_dat_names(program, envs[label], top)
        times = {name: [] for name in envs}
        for r in range(args.runs):
            names = list(envs) if r % 2 == 0 else list(reversed(envs))
            for name in names:
                times[name].append(one_run([program], envs[name], top)[0])
        print(f"start-up to window shown, {args.archives} archives, {meta} of {size / 1e6:.1f} MB, "
              f"{args.runs} runs each, platform {args.platform}")
        for name, t in times.items():
            print(f"{name:20} median {statistics.median(t) * 1000:7.1f} ms")
        ratios = [a / b for a, b in zip(times[label], times["without"])]
        print(f"per run, with / without: min {min(ratios):.2f}, median {statistics.median(ratios):.2f}, "
              f"max {max(ratios):.2f} (goal <= {GOAL})")
    finally:
        shutil.rmtree(top, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
