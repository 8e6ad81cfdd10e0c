#!/usr/bin/env python3
"""Makes a complete demo setup for Zentrox Manager under one folder.

Layout made under OUT (nothing that already exists is replaced, so a user's
changes survive a second run):
  OUT/archives/zentrox.zip   emulator archive (the stand-in emulator as zenbeta.exe: the
                             DOS one runs in DOSBox, the native one directly)
  OUT/archives/neogeo.zip    BIOS archive
  OUT/roms/*.zip             about thirty demo games, each with its title in title.txt
  OUT/thumbs/                thumbnails for half of them (JPEG, GIF, BMP)
  OUT/snapshots/             snapshot folder (starts with two screenshots)
  OUT/config/zentrox-manager/registry.reg   settings pointing at all of it
  OUT/config/zentrox-manager/dosbox.conf    DOSBox in a window rather than full screen
"""
import argparse
import os
import random
import struct
import subprocess
import sys
import zipfile

GAMES = [
    "Blue_Moon", "Crystal_Striker", "Dragon_Gate__2", "Neon_Ninja", "Thunder_Ring",
    "Sky_Pirates", "Iron_Fist_Tournament", "Galaxy_Rally", "Samurai_Dawn", "Metal_Harvest",
    "Puzzle_Pop", "Turbo_Kart_96", "Ghost_Castle", "Power_Spike", "Robo_Rumble",
    "Shadow_Blade", "Star_Cadet", "Final_Round", "Mystic_Forest", "Laser_League",
    "Ocean_Quest", "Pixel_Pals", "Rocket_Boys", "Savage_Streets", "Tiger_Road_X",
    "ultra_bowl", "Volcano_Run", "Wild_Wheels", "Zero_Gravity", "Arcade_Legends",
]
UPPER_EXT = "Neon_Ninja"          # this one is packed as .ZIP
THUMB_FORMATS = ["jpg", "gif", "bmp"]


QUIET = False


def log(msg):
    if not QUIET:
        print(f"demo: {msg}", flush=True)


def write_zip(path, members, compress=True):
    if os.path.exists(path):
        return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".part"
    with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED if compress else zipfile.ZIP_STORED) as z:
        for name, data, mode in members:
            info = zipfile.ZipInfo(name, date_time=(1996, 6, 6, 12, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED if compress else zipfile.ZIP_STORED
            info.create_system = 3
            info.external_attr = (mode & 0xFFFF) << 16
            z.writestr(info, data)
    os.replace(tmp, path)
    log(f"made {path}")


def rom_bytes(seed, size):
    rnd = random.Random(seed)
    half = size // 2
    # half compressible pattern, half noise: like real ROM sets
    pattern = bytes((i * 7 + seed) & 0xFF for i in range(256)) * (half // 256 + 1)
    return pattern[:half] + rnd.randbytes(size - half)


def bmp24(width, height, pixel):
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        line += b"\0" * (row - width * 3)
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + bytes(data)


def make_thumb(path, title, index, fmt):
    if os.path.exists(path):
        return
    hue = (index * 47) % 360
    label = title.replace("_", " ")
    colors = "256" if fmt != "gif" else "64"
    cmd = ["convert", "-size", "320x224",
           f"gradient:hsl({hue},90%,45%)-hsl({(hue + 80) % 360},90%,15%)",
           "-fill", "white", "-stroke", "black", "-strokewidth", "2",
           "-font", "DejaVu-Sans-Bold", "-pointsize", "26", "-gravity", "center",
           "-annotate", "+0+0", label,
           "-fill", "none", "-stroke", "yellow", "-strokewidth", "3", "-draw", "rectangle 20,20 300,204"]
    if fmt == "gif":
        cmd += ["-colors", colors]
    if fmt == "bmp":
        cmd += ["-type", "TrueColor", "BMP3:" + path]
    else:
        cmd += [path]
    subprocess.run(cmd, check=True)
    log(f"made {path}")


def reg_escape(text):
    return text.replace("\\", "\\\\").replace('"', '\\"')


def write_hive(config, values):
    folder = os.path.join(config, "zentrox-manager")
    path = os.path.join(folder, "registry.reg")
    if os.path.exists(path):
        log(f"kept settings {path}")
        return
    os.makedirs(folder, exist_ok=True)
    lines = ["REGEDIT4", "", "[HKEY_CURRENT_USER\\Software\\K.V.B.\\Zentrox Manager]"]
    lines += [f'"{reg_escape(k)}"="{reg_escape(v)}"' for k, v in values.items()]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    log(f"made settings {path}")


def write_dosbox_conf(config):
    path = os.path.join(config, "zentrox-manager", "dosbox.conf")
    if os.path.exists(path):
        return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write("# Read by DOSBox after the launcher's own settings: the demo runs in a window.\n"
                "[sdl]\nfullscreen=false\n")
    log(f"made {path}")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True, help="demo folder")
    ap.add_argument("--emulator", required=True,
                    help="the stand-in emulator to pack as zenbeta.exe (zentrox-dos.exe or zt-stand-in-emulator)")
    ap.add_argument("--games", type=int, default=len(GAMES), help="how many demo games")
    ap.add_argument("--quiet", action="store_true", help="say nothing of what is made")
    args = ap.parse_args()
    global QUIET
    QUIET = args.quiet
    out = os.path.abspath(args.out)

    with open(args.emulator, "rb") as f:
        emulator = f.read()
    archives = os.path.join(out, "archives")
    write_zip(os.path.join(archives, "zentrox.zip"),
              [("zenbeta.exe", emulator, 0o100755),
               ("readme.txt", b"Stand-in emulator for the Zentrox Manager demo.\r\n", 0o100644)])
    write_zip(os.path.join(archives, "neogeo.zip"),
              [("neo-geo.rom", rom_bytes(1, 128 * 1024), 0o100644),
               ("sfix.sfx", rom_bytes(2, 128 * 1024), 0o100644),
               ("sm1.sm1", rom_bytes(3, 128 * 1024), 0o100644)])

    roms = os.path.join(out, "roms")
    thumbs = os.path.join(out, "thumbs")
    snaps = os.path.join(out, "snapshots")
    for d in (roms, thumbs, snaps):
        os.makedirs(d, exist_ok=True)
    for i, game in enumerate(GAMES[: args.games]):
        ext = ".ZIP" if game == UPPER_EXT else ".zip"
        # Member names fit DOS's 8.3 names, as a DOS emulator sees them.
        short = game.lower().replace("_", "")[:5]
        write_zip(os.path.join(roms, game + ext),
                  [(f"{short}-p1.p1", rom_bytes(10 + i, 64 * 1024), 0o100644),
                   (f"{short}-c1.c1", rom_bytes(100 + i, 96 * 1024), 0o100644),
                   ("title.txt", game.replace("_", " ").encode() + b"\r\n", 0o100644)])
        if i % 2 == 0:
            fmt = THUMB_FORMATS[(i // 2) % 3]
            make_thumb(os.path.join(thumbs, game.replace("_", " ") + "." + fmt), game, i, fmt)
    for n in (1, 2):
        shot = os.path.join(snaps, f"ShOT{n}.BmP")
        if not os.path.exists(shot):
            with open(shot, "wb") as f:
                f.write(bmp24(320, 224, lambda x, y, n=n: ((x * n) & 0xFF, (y * 2) & 0xFF, ((x + y) * 3) & 0xFF)))

    write_hive(os.path.join(out, "config"), {
        "ZTzip": os.path.join(archives, "zentrox.zip"),
        "BiosZip": os.path.join(archives, "neogeo.zip"),
        "RomDir": roms,
        "SnapShotDir": snaps + "/",
        "ThumbDir": thumbs + "/",
    })
    write_dosbox_conf(os.path.join(out, "config"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
