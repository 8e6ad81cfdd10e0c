#!/usr/bin/env python3
"""The AppStream metadata and the manual page pass their validators (the
desktop entry has a test of its own, packaging_desktop_entry); cmake
--install under a prefix other than /usr gives an entry that starts the
installed link, and the gzipped pages."""
import gzip
import os
import shutil
import subprocess
import sys
import tempfile

SRC = os.environ["ZT_SOURCE_DIR"]
BUILD = os.environ["ZT_BUILD_DIR"]
VERSION = os.environ["ZT_VERSION"]
PKG = os.path.join(SRC, "packaging")
failed = 0


def check(ok, what):
    global failed
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    failed += 0 if ok else 1


def run(*args):
    return subprocess.run(list(args), capture_output=True, text=True)


def main():
    entry = os.path.join(PKG, "zentrox-manager.desktop")
    metainfo = os.path.join(PKG, "org.example.zentrox_manager.metainfo.xml")
    page = os.path.join(PKG, "zentrox-manager.1")
    if shutil.which("appstreamcli"):
        r = run("appstreamcli", "validate", "--no-net", metainfo)
        check(r.returncode == 0, f"appstreamcli validate {r.stdout.strip()}")
    check(f'<release version="{VERSION}"' in open(metainfo).read(), "AppStream release is the project version")
    check(f'"Zentrox Manager {VERSION}"' in open(page).read(), "manual page carries the project version")
    check(open(os.path.join(PKG, "changelog")).readline().startswith(f"zentrox-manager ({VERSION})"),
          "change log's latest entry is the project version")
    if shutil.which("man"):
        r = subprocess.run(["man", "--warnings", "-l", "-Tutf8", page], capture_output=True, text=True,
                           env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"))
        check(r.returncode == 0 and not r.stderr.strip(), f"man page formats without warnings {r.stderr.strip()}")

    prefix = tempfile.mkdtemp(prefix="zt-prefix.")
    try:
        r = run("cmake", "--install", BUILD, "--prefix", prefix)
        check(r.returncode == 0, "cmake --install " + r.stderr.strip())
        installed = open(os.path.join(prefix, "share/applications/zentrox-manager.desktop")).read()
        check(f"\nExec={prefix}/bin/zentrox-manager\n" in installed, "entry under a prefix starts <prefix>/bin/zentrox-manager")
        check(installed.replace(f"Exec={prefix}/bin/", "Exec=") == open(entry).read(), "entry otherwise as in the tree")
        for gz, source in (("share/man/man1/zentrox-manager.1.gz", page),
                           ("share/doc/zentrox-manager/changelog.gz", os.path.join(PKG, "changelog"))):
            path = os.path.join(prefix, gz)
            data = open(path, "rb").read()
            check(data[4:8] == b"\0\0\0\0" and not (data[3] & 0x08), f"{gz}: gzip without time stamp or name")
            check(gzip.decompress(data) == open(source, "rb").read(), f"{gz}: the page from the tree")
        check(os.path.islink(os.path.join(prefix, "bin/zentrox-manager")), "link in <prefix>/bin")
    finally:
        shutil.rmtree(prefix, ignore_errors=True)
    print(f"{failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
