#!/usr/bin/env python3
"""Builds a Neo-Geo-sized ROM set for the extraction benchmark.

Nine members, about 45 MB: program, fix-layer and sound-driver ROMs that
compress well, sound-sample ROMs that barely compress, and sprite ROMs that
mix noise with long transparent runs. Packed with Info-ZIP zip, deflated.
usage: make_romset.py <out.zip>
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

MB = 1024 * 1024


def program(rng, size):
    ops = [rng.randbytes(rng.choice([2, 4, 6])) for _ in range(600)]
    out = bytearray()
    while len(out) < size:
        out += rng.choice(ops)
        if rng.random() < 0.05:
            out += rng.randbytes(rng.randrange(1, 32))
    return bytes(out[:size])


def samples(rng, size):
    # 4-bit ADPCM-like bytes whose values cluster around the middle: a few
    # percent of savings for deflate, no more.
    table = bytes(max(0, min(255, int(rng.gauss(128, 48)))) for _ in range(1 << 16))
    out = bytearray()
    while len(out) < size:
        start = rng.randrange(len(table) - 4096)
        out += table[start:start + 4096]
        out += rng.randbytes(4096)
    return bytes(out[:size])


def sprites(rng, size):
    tile = 4096
    out = bytearray()
    while len(out) < size:
        kind = rng.random()
        if kind < 0.45:
            out += rng.randbytes(tile)  # detailed sprite
        elif kind < 0.8:
            out += bytes(tile)  # transparent
        else:
            pattern = rng.randbytes(rng.choice([8, 16, 32]))
            out += (pattern * (tile // len(pattern)))[:tile]
    return bytes(out[:size])


def write_romset(target, rng, members):
    """Writes `members` (name, maker, size) with `rng` and zips them into `target`."""
    if shutil.which("zip") is None:
        sys.exit("zip (Info-ZIP) is missing: apt-get install zip")
    target = os.path.abspath(target)
    with tempfile.TemporaryDirectory() as work:
        for name, make, size in members:
            with open(os.path.join(work, name), "wb") as f:
                f.write(make(rng, size))
        if os.path.exists(target):
            os.remove(target)
        subprocess.run(["zip", "-X", "-q", target] + [m[0] for m in members], cwd=work, check=True)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    members = [
        ("201-p1.p1", program, 2 * MB),
        ("201-s1.s1", program, MB // 8),
        ("201-m1.m1", program, MB // 8),
        ("201-v1.v1", samples, 6 * MB),
        ("201-v2.v2", samples, 4 * MB),
        ("201-c1.c1", sprites, 8 * MB),
        ("201-c2.c2", sprites, 8 * MB),
        ("201-c3.c3", sprites, 8 * MB),
        ("201-c4.c4", sprites, 8 * MB),
    ]
    write_romset(sys.argv[1], random.Random(2024), members)


if __name__ == "__main__":
    main()
