#!/usr/bin/env python3
"""Start-up with the game library: the program with 20,000 archives and a
gamelist.xml naming them all, against the same program and folder without
the gamelist.xml, in turns. Each run's time is from process start to the
main window's first paint (ZT_SHOWN_PROBE); the ROM folders' listings are
kept between runs, as a user's start usually finds them.

  bench/startup/library.py [--build build] [--runs 21] [--archives 20000] [--platform offscreen|xcb]
"""
import argparse
import os
import shutil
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


def setup(work, archives, with_list):
    for d in ("home", "cache", "tmp", "data"):
        os.makedirs(os.path.join(work, d))
    roms = preset_program(work, os.path.join(work, "config"), archives)
    if with_list:
        game_list(roms, archives)
    return {"HOME": os.path.join(work, "home"), "XDG_CONFIG_HOME": os.path.join(work, "config"),
            "XDG_CACHE_HOME": os.path.join(work, "cache"), "XDG_DATA_HOME": os.path.join(work, "data"),
            "TMPDIR": os.path.join(work, "tmp")}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "..", "build"))
    ap.add_argument("--runs", type=int, default=21)
    ap.add_argument("--archives", type=int, default=20000)
    ap.add_argument("--platform", default="offscreen", help="offscreen, or xcb (on $DISPLAY)")
    args = ap.parse_args()
    program = os.path.join(os.path.abspath(os.path.join(args.build, "bin")), "zentrox-manager")
    top = tempfile.mkdtemp(prefix="zt-bench-library.")
    try:
        envs = {}
        for name, with_list in (("without", False), ("with gamelist.xml", True)):
            work = os.path.join(top, "with" if with_list else "without")
            os.makedirs(work)
            envs[name] = dict(os.environ, QT_QPA_PLATFORM=args.platform, **setup(work, args.archives, with_list))
        size = os.path.getsize(os.path.join(top, "with", "roms", "gamelist.xml"))
        # The program keeps what it read (the listing, the games) only of files that
        # have stood unchanged for two seconds: the same tick of a coarse clock
        # could hide a change.
        time.sleep(max(0.0, 2.5 - (time.time() - os.stat(os.path.join(top, "with", "roms")).st_mtime)))
        # Warm the caches, and let each folder's listing be kept.
        for _ in range(3):
            for env in envs.values():
                one_run([program], env, top)
        times = {name: [] for name in envs}
        for r in range(args.runs):
            names = list(envs) if r % 2 == 0 else list(reversed(envs))
            for name in names:
                times[name].append(one_run([program], envs[name], top)[0])
        print(f"start-up to window shown, {args.archives} archives, gamelist.xml of {size / 1e6:.1f} MB, "
              f"{args.runs} runs each, platform {args.platform}")
        for name, t in times.items():
            print(f"{name:20} median {statistics.median(t) * 1000:7.1f} ms")
        ratios = [a / b for a, b in zip(times["with gamelist.xml"], times["without"])]
        print(f"per run, with / without: min {min(ratios):.2f}, median {statistics.median(ratios):.2f}, "
              f"max {max(ratios):.2f} (goal <= {GOAL})")
    finally:
        shutil.rmtree(top, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
