#!/usr/bin/env python3
"""The files around the program: the AppStream metadata and the manual page
pass their validators (the desktop entry has a test of its own,
packaging_desktop_entry); one reverse-DNS id names the entry, the metadata
and the icons; the licence is MIT wherever it is named; cmake --install
under a prefix other than /usr gives an entry that starts the installed
link, the gzipped page, the screenshots the metadata names, the skins and
the demo set in <prefix>/share/zentrox-manager."""
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

SRC = os.environ["ZT_SOURCE_DIR"]
BUILD = os.environ["ZT_BUILD_DIR"]
VERSION = os.environ["ZT_VERSION"]
APP_ID = os.environ["ZT_APP_ID"]
PKG = os.path.join(SRC, "packaging")
failed = 0


def check(ok, what):
    global failed
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    failed += 0 if ok else 1


def run(*args):
    return subprocess.run(list(args), capture_output=True, text=True)


def validate_metainfo(metainfo):
    """appstreamcli's findings; the screenshots, shipped in the package, have
    file addresses where it expects web ones (there is no web site)."""
    r = run("appstreamcli", "validate", "--no-net", "--explain", metainfo)
    findings = re.findall(r"^([EWI]): \S+?:(\d+): (\S+)", r.stdout, re.M)
    text = open(metainfo).read().splitlines()
    other = [f for f in findings
             if not (f[2] == "web-url-expected" and "file:///usr/share/zentrox-manager/screenshots/" in text[int(f[1]) - 1])
             and f[0] in "EW"]
    return other, r.stdout


def files_below(top):
    """The files under `top`, by their paths relative to it."""
    return {os.path.relpath(os.path.join(d, f), top) for d, _, names in os.walk(top) for f in names}


def main():
    entry = os.path.join(PKG, f"{APP_ID}.desktop")
    metainfo = os.path.join(PKG, f"{APP_ID}.metainfo.xml")
    page = os.path.join(PKG, "zentrox-manager.1")
    meta = open(metainfo).read()
    if shutil.which("appstreamcli"):
        other, out = validate_metainfo(metainfo)
        check(not other, f"appstreamcli validate: nothing but the shipped screenshots' addresses {other} {out.strip()}")
    check(f"<id>{APP_ID}</id>" in meta and f'<launchable type="desktop-id">{APP_ID}.desktop</launchable>' in meta,
          "AppStream id and launchable are the desktop entry's id")
    check(f"\nIcon={APP_ID}\n" in open(entry).read(), "desktop entry's icon is the id")
    check(re.search(r"^Exec=zentrox-manager %f$", open(entry).read(), re.M) is not None,
          "desktop entry passes a file or folder (%f)")
    check("example.org" not in meta and "<url" not in meta, "no placeholder address in the AppStream metadata")
    check("<project_license>MIT</project_license>" in meta, "AppStream project licence MIT")
    check(open(os.path.join(SRC, "LICENSE")).readline().strip() == "MIT License", "LICENSE is the MIT licence")
    copyright_text = open(os.path.join(SRC, "debian", "copyright")).read()
    check(copyright_text.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
          and "\nLicense: MIT\n" in copyright_text and "All rights reserved" not in copyright_text,
          "debian/copyright: machine-readable, MIT")
    check(f'<release version="{VERSION}"' in meta, "AppStream release is the project version")
    control = open(os.path.join(SRC, "debian", "control")).read()
    build_depends = re.search(r"^Build-Depends:(.*?)^\S", control, re.M | re.S).group(1)
    names = {re.sub(r"[:(].*", "", d).strip() for d in build_depends.split(",")} - {"debhelper-compat", ""}
    deps = open(os.path.join(SRC, "scripts", "deps")).read()
    program = set(re.search(r"^program=\((.*?)\)", deps, re.M | re.S).group(1).split())
    names.add("g++")  # build-essential's, never named in Build-Depends
    check(names == program, f"Build-Depends are what scripts/deps installs for the program {sorted(names ^ program)}")
    check(f'"Zentrox Manager {VERSION}"' in open(page).read(), "manual page carries the project version")
    check(open(os.path.join(SRC, "debian", "changelog")).readline().startswith(f"zentrox-manager ({VERSION})"),
          "change log's latest entry is the project version")
    if shutil.which("man"):
        r = subprocess.run(["man", "--warnings", "-l", "-Tutf8", page], capture_output=True, text=True,
                           env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"))
        check(r.returncode == 0 and not r.stderr.strip(), f"man page formats without warnings {r.stderr.strip()}")
        text = re.sub(".\b", "", r.stdout)  # no overstruck bold
        for words in ("dosbox.conf", "DOS4GW.EXE", "ZT_DOSBOX", "Alt+S", "game controller"):
            check(words.lower() in text.lower(), f"manual page covers {words}")

    prefix = tempfile.mkdtemp(prefix="zt-prefix.")
    try:
        r = run("cmake", "--install", BUILD, "--prefix", prefix)
        check(r.returncode == 0, "cmake --install " + r.stderr.strip())
        installed = open(os.path.join(prefix, f"share/applications/{APP_ID}.desktop")).read()
        check(f"\nExec={prefix}/bin/zentrox-manager %f\n" in installed,
              "entry under a prefix starts <prefix>/bin/zentrox-manager")
        check(installed.replace(f"Exec={prefix}/bin/", "Exec=") == open(entry).read(), "entry otherwise as in the tree")
        path = os.path.join(prefix, "share/man/man1/zentrox-manager.1.gz")
        data = open(path, "rb").read()
        check(data[4:8] == b"\0\0\0\0" and not (data[3] & 0x08), "manual page: gzip without time stamp or name")
        check(gzip.decompress(data) == open(page, "rb").read(), "manual page: the page from the tree")
        check(os.path.islink(os.path.join(prefix, "bin/zentrox-manager")), "link in <prefix>/bin")
        for shot in re.findall(r"file:///usr/(share/zentrox-manager/screenshots/[^<]+)", meta):
            check(os.path.isfile(os.path.join(prefix, shot)), f"screenshot {shot} installed")
        for size in (16, 22, 24, 32, 48, 64, 128, 256):
            check(os.path.isfile(os.path.join(prefix, f"share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png")),
                  f"icon {size}x{size} named by the id")
        data_dir = os.path.join(prefix, "share/zentrox-manager")
        for skin in ("Neon Night", "Desert Sun"):
            check(os.path.isfile(os.path.join(data_dir, "Skins", skin, "ztman.txt")), f"skin {skin} in share")
        for part in ("archives/zentrox.zip", "archives/neogeo.zip", "roms", "thumbs", "snapshots", "dosbox.conf"):
            check(os.path.exists(os.path.join(data_dir, "demo", part)), f"demo set's {part} in share")
        check(not os.path.exists(os.path.join(data_dir, "demo", "config")), "the demo set carries no settings")
        # A program run from the build tree copies the build's demo set: it
        # must be the installed one, dosbox.conf in its place and no settings.
        check(files_below(os.path.join(BUILD, "demo-set")) == files_below(os.path.join(data_dir, "demo")),
              "the build tree's demo set holds what is installed "
              f"{sorted(files_below(os.path.join(BUILD, 'demo-set')) ^ files_below(os.path.join(data_dir, 'demo')))}")
    finally:
        shutil.rmtree(prefix, ignore_errors=True)
    print(f"{failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
