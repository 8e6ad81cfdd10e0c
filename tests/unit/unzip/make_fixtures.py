#!/usr/bin/env python3
"""Builds the zip fixtures of the extraction tests in the folder given.

Archives come from writers other than ours: Info-ZIP zip, 7z, bsdtar and
Python's zipfile, plus copies that are cut, damaged or patched on purpose.
Source files land in <out>/src; every archive in <out>/<name>.zip.
A missing tool is an error, never a skipped fixture.
"""
import io
import os
import random
import shutil
import struct
import subprocess
import sys
import zipfile

TOOLS = ["zip", "7z", "bsdtar"]


def run(args, cwd):
    subprocess.run(args, cwd=cwd, check=True, stdout=subprocess.DEVNULL)


def sources(src):
    rng = random.Random(1234)
    os.makedirs(src)
    words = [b"MOV", b"ADD", b"JMP", b"NOP", b"LEA", b"CMP", b"RTS", b"BSR"]
    files = {
        # Program-like data: compresses well but not trivially.
        "p1.bin": b"".join(rng.choice(words) + bytes([rng.randrange(16)]) for _ in range(80000)),
        # Half noise, half runs: a graphics ROM's mix.
        "c1.bin": bytes(rng.randrange(256) for _ in range(300000)) + bytes(300000),
        # Sampled sound: incompressible.
        "v1.bin": bytes(rng.randrange(256) for _ in range(200000)),
        "s1.bin": bytes(range(256)) * 12,
        "empty.bin": b"",
        "tool.sh": b"#!/bin/sh\necho tool\n",
    }
    for name, data in files.items():
        with open(os.path.join(src, name), "wb") as f:
            f.write(data)
    os.chmod(os.path.join(src, "tool.sh"), 0o755)
    os.chmod(os.path.join(src, "p1.bin"), 0o640)
    # A folder tree for archives that store paths.
    tree = os.path.join(src, "tree", "sub", "deeper")
    os.makedirs(tree)
    shutil.copy(os.path.join(src, "s1.bin"), os.path.join(src, "tree", "sub", "deeper", "deep.bin"))
    with open(os.path.join(src, "tree", "top.txt"), "wb") as f:
        f.write(b"top of the tree\n")
    os.symlink("tree/top.txt", os.path.join(src, "link.bin"))


PLAIN = ["p1.bin", "c1.bin", "v1.bin", "empty.bin", "tool.sh"]


def tool_archives(out, src):
    z = lambda n: os.path.join(out, n)
    # Info-ZIP: deflated members, then a stored one appended.
    run(["zip", "-X", "-q", z("infozip.zip")] + PLAIN, src)
    run(["zip", "-X", "-q", "-0", z("infozip.zip"), "s1.bin"], src)
    run(["zip", "-X", "-q", "-r", z("infozip_tree.zip"), "tree"], src)
    # Members symbolic links as links (-y).
    run(["zip", "-X", "-q", "-y", z("infozip_link.zip"), "link.bin", "s1.bin"], src)
    # Encrypted with the traditional scheme.
    run(["zip", "-X", "-q", "-P", "secret", z("infozip_crypt.zip"), "p1.bin"], src)
    # An archive comment, added by zip -z.
    shutil.copy(z("infozip.zip"), z("comment.zip"))
    subprocess.run(["zip", "-q", "-z", z("comment.zip")], input=b"Neo Geo ROM set\nsecond line\n", check=True)
    # Read from a pipe: zip64 sizes.
    with open(os.path.join(src, "c1.bin"), "rb") as f:
        subprocess.run(["zip", "-q", z("infozip_zip64.zip"), "-"], cwd=src, stdin=f, check=True)
    # 7z: deflated and stored, and WinZip AES encryption.
    run(["7z", "a", "-tzip", "-mx=5", "-bd", z("sevenzip.zip")] + PLAIN + ["s1.bin"], src)
    run(["7z", "a", "-tzip", "-mx=0", "-bd", z("sevenzip_store.zip")] + PLAIN + ["s1.bin"], src)
    run(["7z", "a", "-tzip", "-psecret", "-mem=AES256", "-bd", z("sevenzip_aes.zip"), "p1.bin"], src)
    # bsdtar: data descriptors after deflated members; stored variant.
    run(["bsdtar", "--format", "zip", "-cf", z("bsdtar.zip")] + PLAIN + ["s1.bin"], src)
    run(["bsdtar", "--format", "zip", "--options", "zip:compression=store", "-cf", z("bsdtar_store.zip")]
        + PLAIN + ["s1.bin"], src)


def read(src, name):
    with open(os.path.join(src, name), "rb") as f:
        return f.read()


def info(name, mode=None, system=3, attrs=None, compress=zipfile.ZIP_DEFLATED):
    zi = zipfile.ZipInfo(name, date_time=(2001, 2, 3, 4, 5, 6))
    zi.create_system = system
    zi.compress_type = compress
    if mode is not None:
        zi.external_attr = mode << 16
    if attrs is not None:
        zi.external_attr |= attrs
    return zi


class Unseekable(io.RawIOBase):
    """A write-only stream without tell/seek: zipfile then writes data descriptors."""

    def __init__(self, target):
        self.target = target

    def writable(self):
        return True

    def write(self, b):
        return self.target.write(b)


def python_archives(out, src):
    z = lambda n: os.path.join(out, n)
    members = PLAIN + ["s1.bin"]
    # Deflated and stored members.
    with zipfile.ZipFile(z("python.zip"), "w") as zf:
        for i, name in enumerate(members):
            zf.write(os.path.join(src, name), name,
                     compress_type=zipfile.ZIP_STORED if i % 2 else zipfile.ZIP_DEFLATED)
    # An archive comment holding a false end-of-directory signature (which
    # zipfile itself then trips over, so nothing here reads it back).
    with zipfile.ZipFile(z("trickycomment.zip"), "w") as zf:
        for name in members:
            zf.write(os.path.join(src, name), name)
        zf.comment = b"ROM set comment PK\x05\x06 followed by text that is not a record at all"
    # Written to a pipe: every member followed by a data descriptor.
    with open(z("python_stream.zip"), "wb") as raw:
        with zipfile.ZipFile(Unseekable(raw), "w") as zf:
            for i, name in enumerate(members):
                zf.writestr(info(name, 0o100644, compress=zipfile.ZIP_STORED if i % 2 else zipfile.ZIP_DEFLATED),
                            read(src, name))
    # zip64 records forced on small members.
    with zipfile.ZipFile(z("python_zip64.zip"), "w", allowZip64=True) as zf:
        for name in members:
            with zf.open(info(name, 0o100644), "w", force_zip64=True) as f:
                f.write(read(src, name))
    # zip64 everywhere: directory entries, end record and locator, by
    # lowering zipfile's limits for the time of the writing.
    saved = zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT
    zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT = 1000, 3
    try:
        with zipfile.ZipFile(z("python_zip64_end.zip"), "w", allowZip64=True) as zf:
            for name in members:
                zf.writestr(info(name, 0o100644), read(src, name))
    finally:
        zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT = saved
    with open(z("python_zip64_end.zip"), "rb") as f:
        assert b"PK\x06\x06" in f.read(), "no zip64 end record"
    # Hostile and odd names: only the last component counts.
    names = [("dir/sub/a.bin", b"A"), ("back\\slash\\b.bin", b"B"), ("../../evil.bin", b"EVIL"),
             ("/abs/path/c.bin", b"C"), (".", b"dot"), ("..", b"dotdot"), ("dir/..", b"updir"),
             ("trailing/", b""), ("dir/./d.bin", b"D"), ("C:\\dos\\E.BIN", b"E"), ("x/.", b"xdot"),
             ("nul_x.bin", b"NUL"), ("dir\\..", b"updir2")]
    with zipfile.ZipFile(z("names.zip"), "w") as zf:
        for name, data in names:
            zf.writestr(info(name, 0o100644), data)
    patch(z("names.zip"), b"nul_x.bin", b"nul\x00x.bin")
    # An archive whose only member has an empty name.
    with zipfile.ZipFile(z("emptyname.zip"), "w") as zf:
        zf.writestr(info("placeholder", 0o100644), b"nameless")
    blank_name(z("emptyname.zip"), b"placeholder")
    # Unix modes and the lack of them.
    # zipfile gives a member without attributes 0600 (no file type); nomode.bin
    # has its attributes cleared afterwards.
    modes = [("run.exe", 0o100755, 3, None), ("suid.exe", 0o104755, 3, None), ("sgid.exe", 0o102750, 3, None),
             ("sticky.bin", 0o101777, 3, None), ("private.bin", 0o100600, 3, None), ("typeless.bin", None, 3, None),
             ("nomode.bin", None, 3, None),
             ("dos.bin", None, 0, 0x20), ("dosro.bin", None, 0, 0x01), ("ntfs.bin", None, 11, 0x20),
             ("link.bin", 0o120777, 3, None), ("adir", 0o040755, 3, 0x10)]
    with zipfile.ZipFile(z("modes.zip"), "w") as zf:
        for name, mode, system, attrs in modes:
            data = b"" if name == "adir" else (b"tree/top.txt" if name == "link.bin" else name.encode())
            zf.writestr(info(name, mode, system, attrs), data)
    set_external_attrs(z("modes.zip"), b"nomode.bin", 0)
    # Same last name three times, the last differing in case.
    with zipfile.ZipFile(z("dupes.zip"), "w") as zf:
        zf.writestr(info("a/x.bin", 0o100644), b"first")
        zf.writestr(info("b/x.bin", 0o100644), b"second")
        zf.writestr(info("X.BIN", 0o100644), b"third")
    # Many members for the worker tests.
    rng = random.Random(99)
    with zipfile.ZipFile(z("many.zip"), "w") as zf:
        for i in range(60):
            size = rng.choice([0, 10, 1000, 50000, 200000])
            data = bytes(rng.randrange(256) for _ in range(size // 4)) + bytes(size - size // 4)
            zf.writestr(info("m/file%02d.bin" % i, 0o100644,
                             compress=zipfile.ZIP_STORED if i % 3 == 0 else zipfile.ZIP_DEFLATED), data)
            with open(os.path.join(src, "file%02d.bin" % i), "wb") as f:
                f.write(data)
    # No members at all.
    with zipfile.ZipFile(z("nomembers.zip"), "w"):
        pass
    # Bzip2 needs no more than libarchive offers; kept as a supported method.
    with zipfile.ZipFile(z("bzip2.zip"), "w") as zf:
        zf.writestr(info("p1.bin", 0o100644, compress=zipfile.ZIP_BZIP2), read(src, "p1.bin"))


def set_external_attrs(path, name, value):
    """Sets the external attributes of one central directory entry."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    pos = data.find(b"PK\x01\x02")
    while pos >= 0:
        name_len = struct.unpack_from("<H", data, pos + 28)[0]
        if data[pos + 46:pos + 46 + name_len] == name:
            struct.pack_into("<I", data, pos + 38, value)
            with open(path, "wb") as f:
                f.write(data)
            return
        pos = data.find(b"PK\x01\x02", pos + 4)
    raise AssertionError("no directory entry " + repr(name))


def patch(path, old, new):
    with open(path, "rb") as f:
        data = f.read()
    assert data.count(old) >= 2, (path, old)
    with open(path, "wb") as f:
        f.write(data.replace(old, new))


def blank_name(path, name):
    """Rewrites the archive with its member's name cut to zero length."""
    with zipfile.ZipFile(path) as zf:
        zi = zf.infolist()[0]
        payload = zf.read(zi)
    comp = zlib_raw(payload)
    crc = zipfile.crc32(payload)
    local = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 8, 0, 0, crc, len(comp), len(payload), 0, 0)
    central = struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 0x031E, 20, 0, 8, 0, 0, crc, len(comp),
                          len(payload), 0, 0, 0, 0, 0, 0o100644 << 16, 0)
    body = local + comp
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 1, 1, len(central), len(body), 0)
    with open(path, "wb") as f:
        f.write(body + central + end)


def zlib_raw(data):
    import zlib
    c = zlib.compressobj(6, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


def cut_and_damage(out):
    z = lambda n: os.path.join(out, n)

    def cut(source, target, where):
        with zipfile.ZipFile(z(source)) as zf:
            start = zf.start_dir
        with open(z(source), "rb") as f:
            data = f.read()
        with open(z(target), "wb") as f:
            f.write(data[:start + where])

    # Central directory cut off entirely, and cut in the middle.
    cut("infozip.zip", "cut_infozip.zip", 0)
    cut("python.zip", "cut_python_mid.zip", 60)
    cut("python_stream.zip", "cut_stream.zip", 0)
    cut("bsdtar.zip", "cut_bsdtar.zip", 0)
    # Damaged compressed data in the middle of a deflated member.
    with zipfile.ZipFile(z("python.zip")) as zf:
        zi = zf.getinfo("c1.bin")
        data_at = zi.header_offset + 30 + len(zi.filename.encode()) + len(zi.extra)
        size = zi.compress_size
    with open(z("python.zip"), "rb") as f:
        data = bytearray(f.read())
    for i in range(16):
        data[data_at + size // 2 + i] ^= 0x55
    with open(z("damaged.zip"), "wb") as f:
        f.write(data)
    # A stored member whose CRC is wrong in both headers.
    with zipfile.ZipFile(z("python.zip")) as zf:
        zi = zf.getinfo("s1.bin")
        assert zi.compress_type == zipfile.ZIP_STORED
        crc = zi.CRC
    patch_bytes(z("python.zip"), z("badcrc.zip"), struct.pack("<I", crc), struct.pack("<I", crc ^ 0xDEADBEEF))
    # An unknown compression method (deflate64, which libarchive lacks).
    with zipfile.ZipFile(z("unsupported.zip"), "w") as zf:
        zf.writestr(info("s1.bin", 0o100644), bytes(range(256)) * 12)
        zf.writestr(info("odd.bin", 0o100644), b"odd method " * 100)
    with zipfile.ZipFile(z("unsupported.zip")) as zf:
        zi = zf.getinfo("odd.bin")
        local = zi.header_offset
    with open(z("unsupported.zip"), "rb") as f:
        data = bytearray(f.read())
    start = data.find(b"PK\x01\x02", local)
    start = data.find(b"PK\x01\x02", start + 4)  # the second directory entry
    struct.pack_into("<H", data, local + 8, 9)
    struct.pack_into("<H", data, start + 10, 9)
    with open(z("unsupported.zip"), "wb") as f:
        f.write(data)
    # A self-extractor: a stub in front, offsets left as they were.
    with open(z("infozip.zip"), "rb") as f:
        body = f.read()
    with open(z("sfx.zip"), "wb") as f:
        f.write(b"MZ" + bytes(4094) + body)
    # Not an archive, and an empty file.
    with open(z("notzip.zip"), "wb") as f:
        f.write(b"This is plain text, not an archive.\n" * 20)
    open(z("zerobytes.zip"), "wb").close()


def declare_size(source, target, name, size):
    """Copies `source` with the uncompressed size of member `name` set to `size`
    in both its local header and its directory entry."""
    with zipfile.ZipFile(source) as zf:
        local = zf.getinfo(name).header_offset
        start = zf.start_dir
    with open(source, "rb") as f:
        data = bytearray(f.read())
    struct.pack_into("<I", data, local + 22, size)
    at = start
    while True:
        at = data.find(b"PK\x01\x02", at)
        assert at >= 0, name + " has no directory entry"
        length = struct.unpack_from("<H", data, at + 28)[0]
        if bytes(data[at + 46:at + 46 + length]) == name.encode():
            struct.pack_into("<I", data, at + 24, size)
            break
        at += 4
    with open(target, "wb") as f:
        f.write(data)


def large_and_lying(out):
    """Members large enough to be streamed block by block, and copies whose
    directory declares less or more than the data holds."""
    z = lambda n: os.path.join(out, n)
    rng = random.Random(99)
    # About 3 MB that packs to about 1.3 MB: several blocks each way.
    big = b"".join(rng.randbytes(4096) if rng.random() < 0.45 else bytes([rng.randrange(4)]) * 4096
                   for _ in range(768))
    with open(os.path.join(out, "src", "big.bin"), "wb") as f:
        f.write(big)
    with zipfile.ZipFile(z("large.zip"), "w") as zf:
        zf.writestr(info("small.bin", 0o100644), b"small " * 100)
        zf.writestr(info("big.bin", 0o100644), big)
        zf.writestr(info("zeros.bin", 0o100644), bytes(8 << 20))
    # The data inflates to more than declared: a bomb's way of claiming little.
    declare_size(z("large.zip"), z("liar_more.zip"), "zeros.bin", 1 << 20)
    # Declared larger than the data: the member is cut short.
    declare_size(z("large.zip"), z("liar_less.zip"), "big.bin", len(big) + 5000)
    # A small bomb: four members of 48 MiB of zeros in about 200 KB.
    zeros = bytes(48 << 20)
    with zipfile.ZipFile(z("bomb.zip"), "w") as zf:
        for i in range(4):
            zf.writestr(info(f"bomb{i}.bin", 0o100644), zeros)


def case_names(out):
    z = lambda n: os.path.join(out, n)
    # Names that differ by ASCII case only, and by the case of other letters.
    with zipfile.ZipFile(z("cases.zip"), "w") as zf:
        for name, data in [("Game.ROM", b"first"), ("GAME.rom", b"second"), ("\u00e9t\u00e9.bin", b"lower"),
                           ("\u00c9T\u00c9.bin", b"upper"), ("\u00e9T\u00e9.BIN", b"mixed")]:
            zf.writestr(info(name, 0o100644), data)


def patch_bytes(source, target, old, new):
    with open(source, "rb") as f:
        data = f.read()
    assert data.count(old) == 2, "the CRC must appear in the local header and the directory"
    with open(target, "wb") as f:
        f.write(data.replace(old, new))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_fixtures.py <folder>")
    missing = [t for t in TOOLS if shutil.which(t) is None]
    if missing:
        sys.exit("missing tools for the zip fixtures: " + " ".join(missing) +
                 " (Debian packages zip, p7zip-full, libarchive-tools)")
    out = os.path.abspath(sys.argv[1])
    if os.path.exists(out):
        shutil.rmtree(out)
    os.makedirs(out)
    src = os.path.join(out, "src")
    sources(src)
    tool_archives(out, src)
    python_archives(out, src)
    cut_and_damage(out)
    case_names(out)
    large_and_lying(out)


if __name__ == "__main__":
    main()
