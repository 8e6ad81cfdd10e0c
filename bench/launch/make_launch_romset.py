#!/usr/bin/env python3
"""Builds a large Neo-Geo ROM set for the launch benchmarks: about 60 MB zipped.

The member kinds of bench/unzip/make_romset.py, in the sizes of one of the
system's largest games: two program ROMs, four sound-sample ROMs and eight
sprite ROMs. Packed with Info-ZIP zip, deflated. With --huge, the same kinds
eight times as large: about 500 MB zipped, members of 32 to 68 MB.
usage: make_launch_romset.py [--huge] <out.zip>
"""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "unzip"))
from make_romset import MB, program, samples, sprites, write_romset  # noqa: E402


def main():
    args = sys.argv[1:]
    huge = args[:1] == ["--huge"]
    if huge:
        args = args[1:]
    if len(args) != 1:
        sys.exit(__doc__)
    scale = 8 if huge else 1
    members = [("271-p1.p1", program, 4 * MB * scale), ("271-p2.sp2", program, 4 * MB * scale),
               ("271-s1.s1", program, MB // 8), ("271-m1.m1", program, MB // 8)]
    members += [(f"271-v{i}.v{i}", samples, (8 * MB + (MB // 2 if huge else 0)) * scale) for i in range(1, 5)]
    members += [(f"271-c{i}.c{i}", sprites, 7 * MB * scale) for i in range(1, 9)]
    write_romset(args[0], random.Random(2026), members)


if __name__ == "__main__":
    main()
