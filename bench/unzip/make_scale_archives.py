#!/usr/bin/env python3
"""Builds the archives of the extraction's scale benchmark.

  make_scale_archives.py many <count> <out.zip>   <count> small deflated members
  make_scale_archives.py bomb <out.zip>           a zip bomb: eight members of
                                                  256 MiB of zeros, about 2 MB zipped
"""
import random
import struct
import sys
import zipfile
import zlib


def info(name):
    zi = zipfile.ZipInfo(name, date_time=(2001, 2, 3, 4, 5, 6))
    zi.compress_type = zipfile.ZIP_DEFLATED
    zi.external_attr = 0o100644 << 16
    return zi


def many(count, target):
    rng = random.Random(count)
    with zipfile.ZipFile(target, "w") as zf:
        for i in range(count):
            zf.writestr(info(f"m{i:06d}.bin"), rng.randbytes(32) * 4)


def bomb(target):
    # One member's deflate stream, made once and written eight times, the
    # records by hand: what a bomb holds, at a fraction of the time that
    # deflating each member would take.
    size = 256 << 20
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    block = bytes(1 << 20)
    packed = b"".join(c.compress(block) for _ in range(size >> 20)) + c.flush()
    crc = 0
    for _ in range(size >> 20):
        crc = zlib.crc32(block, crc)
    local, central = bytearray(), bytearray()
    for i in range(8):
        name = f"bomb{i}.bin".encode()
        fields = struct.pack("<HHHHHIII", 20, 0, 8, 0, 0, crc, len(packed), size)
        central += b"PK\x01\x02" + struct.pack("<H", 0x0314) + fields + struct.pack(
            "<HHHHHII", len(name), 0, 0, 0, 0, 0o100644 << 16, len(local)) + name
        local += b"PK\x03\x04" + fields + struct.pack("<HH", len(name), 0) + name + packed
    end = b"PK\x05\x06" + struct.pack("<HHHHIIH", 0, 0, 8, 8, len(central), len(local), 0)
    with open(target, "wb") as f:
        f.write(local + central + end)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "many":
        many(int(sys.argv[2]), sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "bomb":
        bomb(sys.argv[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
