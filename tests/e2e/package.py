#!/usr/bin/env python3
"""The Debian package on this machine: scripts/package makes it from the
build under test with Debian's tools, lintian --pedantic -I has nothing to
say, apt-get installs it, the installed program shows its version and
licence, runs in a real window on demo data (command.com beside it, the
skins in /usr/share/zentrox-manager, the user's own skins read after them),
a first start shows the welcome window whose demo games are made in the
user's folder; its menu entry, icons, AppStream metadata and manual page
are in place; the package is removed again in any case. Skipped (exit 77) where it cannot install: not root, no apt, or a
zentrox-manager already on the machine, which it leaves alone."""
import gzip
import os
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from desktop import Checks, Desktop, isolated_env, read_hive, stop, wait_for_file  # noqa: E402

BIN = os.environ["ZT_BIN_DIR"]
SRC = os.environ["ZT_SOURCE_DIR"]
BUILD = os.environ.get("ZT_BUILD_DIR", os.path.dirname(BIN))
SHOTS = os.environ.get("ZT_SHOTS_DIR", os.path.join(BUILD, "e2e-shots", "package"))

SKIP = 77
PACKAGE = "zentrox-manager"
LIBDIR = "/usr/lib/zentrox-manager"
PROGRAM = "/usr/bin/zentrox-manager"
APP_ID = "org.zentroxmanager.zentrox_manager"
DATADIR = "/usr/share/zentrox-manager"
DESKTOP_ENTRY = f"/usr/share/applications/{APP_ID}.desktop"
METAINFO = f"/usr/share/metainfo/{APP_ID}.metainfo.xml"
MANPAGE = "/usr/share/man/man1/zentrox-manager.1.gz"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
MAIN = "Zentrox Manager"
APT_ENV = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
# Other developers' apt runs may hold the lock for a while.
APT_LOCK = ["-o", "DPkg::Lock::Timeout=300"]


def installed():
    out = subprocess.run(["dpkg-query", "-W", "-f=${Status}", PACKAGE], capture_output=True, text=True).stdout
    return "install ok installed" in out


def skip_reason():
    if os.geteuid() != 0:
        return "not root: the package test installs into the machine"
    for tool in ("apt-get", "dpkg", "dpkg-deb", "dpkg-shlibdeps", "lintian"):
        if not shutil.which(tool):
            return f"{tool} is not available"
    if installed() or os.path.exists(LIBDIR):
        return f"{PACKAGE} is already installed here; the test leaves it alone"
    return None


def project_version():
    with open(os.path.join(BUILD, "CMakeCache.txt")) as f:
        for line in f:
            if line.startswith("CMAKE_PROJECT_VERSION:"):
                return line.split("=", 1)[1].strip()
    return ""


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def desktop_values(path):
    values = {}
    with open(path) as f:
        for line in f:
            if "=" in line and not line.startswith("#"):
                key, _, value = line.rstrip("\n").partition("=")
                values.setdefault(key, value)
    return values


def run(*args, env=None):
    return subprocess.run(list(args), env=env, capture_output=True, text=True)


def check_files(c, version):
    r = run(PROGRAM, "--version", env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    c.check(r.returncode == 0 and r.stdout.startswith(f"zentrox-manager {version}\n") and "MIT License" in r.stdout,
            f"--version prints the project version and the licence ({r.stdout.strip()!r}, code {r.returncode})")
    c.check(os.path.islink(PROGRAM) and os.path.realpath(PROGRAM) == f"{LIBDIR}/zentrox-manager",
            "/usr/bin/zentrox-manager links to the program in /usr/lib/zentrox-manager")
    c.check(os.access(f"{LIBDIR}/command.com", os.X_OK), "command.com beside the program")
    c.check(shutil.which("zentrox-manager") == PROGRAM, "zentrox-manager found on PATH")

    c.check(os.path.exists(DESKTOP_ENTRY), "desktop entry installed")
    if os.path.exists(DESKTOP_ENTRY):
        r = run("desktop-file-validate", DESKTOP_ENTRY)
        c.check(r.returncode == 0 and not r.stdout.strip(), f"desktop-file-validate passes {r.stdout.strip()}")
        entry = desktop_values(DESKTOP_ENTRY)
        c.check(entry.get("Exec") == "zentrox-manager %f" and entry.get("Icon") == APP_ID,
                f"entry starts zentrox-manager with its icon ({entry.get('Exec')}, {entry.get('Icon')})")
    for size in ICON_SIZES:
        path = f"/usr/share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png"
        got = png_size(path) if os.path.exists(path) else None
        c.check(got == (size, size), f"icon {size}x{size} in the hicolor theme (got {got})")
    c.check(os.path.exists(f"/usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg"), "scalable icon")
    for skin in ("Neon Night", "Desert Sun"):
        c.check(os.path.isdir(f"{DATADIR}/Skins/{skin}"), f"skin {skin} in {DATADIR}/Skins")
    c.check(not os.path.exists(f"{LIBDIR}/Skins"), "no Skins folder beside the installed program")
    c.check(os.path.isfile(f"{DATADIR}/demo/archives/zentrox.zip"), "the demo set is installed")

    c.check(os.path.exists(METAINFO), "AppStream metadata installed")
    if os.path.exists(METAINFO):
        text = open(METAINFO).read()
        for shot in [line.split("file://", 1)[1].split("<", 1)[0] for line in text.splitlines() if "file://" in line]:
            c.check(os.path.isfile(shot), f"the screenshot {shot} the metadata names is installed")
        c.check(f'<release version="{version}"' in text, "AppStream release is the project version")
        c.check("<screenshot" in text and "<description>" in text, "AppStream metadata has a screenshot and a description")

    c.check(os.path.exists(MANPAGE), "manual page installed")
    if os.path.exists(MANPAGE):
        page = gzip.open(MANPAGE, "rt").read()
        c.check(page.startswith(".TH ZENTROX-MANAGER 1") and "--version" in page.replace("\\-", "-"),
                "manual page names the program and its options")
        if shutil.which("man"):
            r = run("man", "-w", "zentrox-manager")
            c.check(r.stdout.strip() == MANPAGE, f"man finds the page ({r.stdout.strip()})")
    c.check(os.path.exists("/usr/share/doc/zentrox-manager/copyright"), "copyright file installed")


def run_program(c, desk, env, label, launch):
    """Starts the installed program; optionally launches the first game; exits with Alt+F4."""
    proc = subprocess.Popen([PROGRAM], env=env, cwd=env["HOME"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        win = desk.find_window(MAIN, timeout=30)
        c.check(win is not None, f"{label}: the installed program shows its main window")
        if not win:
            return
        x, y, w, h = desk.geometry(win)
        c.check((w, h) == (640, 430), f"{label}: main window 640 x 430 (got {w} x {h})")
        desk.move_to(x + 200, y + 300)
        desk.screenshot(label)
        if launch:
            log = env["ZT_EMU_LOG"]
            desk.click(x + 360, y + 51)
            ran = wait_for_file(log) and "result=0" in open(log).read()
            c.check(ran, f"{label}: the first game runs through command.com beside the program")
        # The window takes no keys until the end of a launch: Alt+F4 until the program ends.
        rc = None
        for _ in range(10):
            desk.key(win, "alt+F4")
            try:
                rc = proc.wait(3)
                break
            except subprocess.TimeoutExpired:
                continue
        c.check(rc == 0, f"{label}: Alt+F4 ends the program with code 0 (got {rc})")
    finally:
        stop(proc, 1)


def first_start(c, desk, root):
    """No settings yet: the welcome window, whose demo games land in the user's folder."""
    env = isolated_env(desk.env, os.path.join(root, "first"))
    proc = subprocess.Popen([PROGRAM], env=env, cwd=env["HOME"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        win = desk.find_window("Welcome to Zentrox Manager", timeout=30)
        if not c.check(win is not None, "first start: the welcome window shows"):
            return
        desk.screenshot("welcome")
        desk.key(win, "Return")  # the default button: Try the demo games
        main = desk.find_window(f"^{MAIN}$", timeout=30)
        c.check(main is not None, "first start: the main window follows on the demo games")
        demo = os.path.join(env["XDG_DATA_HOME"], "zentrox-manager", "demo")
        hive = read_hive(env["XDG_CONFIG_HOME"])
        c.check(hive.get("RomDir") == os.path.join(demo, "roms") and os.path.isdir(os.path.join(demo, "roms")),
                f"first start: the demo set made in the user's folder ({hive.get('RomDir')})")
        if main:
            desk.screenshot("demo-games")
            desk.key(main, "alt+F4")
            proc.wait(10)
    finally:
        stop(proc, 1)


def set_skin(config_home, name):
    """Sets the saved skin in a hive written by the demo maker."""
    path = os.path.join(config_home, "zentrox-manager", "registry.reg")
    lines = [line for line in open(path, encoding="utf-8").read().splitlines() if not line.startswith('"Skin"=')]
    lines.append(f'"Skin"="{name}"')
    open(path, "w", encoding="utf-8").write("\n".join(lines) + "\n")


def main():
    reason = skip_reason()
    if reason:
        print(f"skipped: {reason}")
        return SKIP
    c = Checks()
    version = project_version()
    root = tempfile.mkdtemp(prefix="zt-e2e-package.")
    desk = None
    try:
        # Made from the build under test, without building again.
        r = run(os.path.join(SRC, "scripts", "package"), "--no-build", "--out", root,
                env=dict(os.environ, ZT_BUILD_DIR=BUILD, TMPDIR=root))
        deb = os.path.join(root, f"zentrox-manager_{version}_{run('dpkg', '--print-architecture').stdout.strip()}.deb")
        if not c.check(r.returncode == 0 and os.path.exists(deb), f"scripts/package makes {os.path.basename(deb)}"):
            print(r.stdout, r.stderr)
            return c.finish()
        fields = run("dpkg-deb", "-f", deb, "Depends", "Recommends").stdout
        c.check("libqt6widgets6" in fields and "libc6" in fields, "library dependencies computed")
        c.check("libsdl2-2.0-0" in fields, "SDL, loaded at run time, is a dependency too")
        c.check("libarchive13" in fields, "libarchive, loaded at run time, is a dependency too")
        c.check("Recommends: dosbox" in fields, "dosbox recommended")
        # The build under test is a developer's, not hardened as the package's own build is.
        r = run("lintian", "--no-cfg", "--pedantic", "-I", deb)
        said = [line for line in r.stdout.splitlines() if ": hardening-" not in line]
        c.check(r.returncode == 0 and not said, f"lintian --pedantic -I has nothing to say but of hardening {said}")
        c.check(os.path.exists(deb.replace("zentrox-manager_", "zentrox-manager-dbgsym_")), "and its -dbgsym package")

        try:
            r = subprocess.run(["apt-get", "install", "-y", "-qq", "--no-install-recommends", *APT_LOCK, deb],
                               env=APT_ENV, capture_output=True, text=True)
            if not c.check(r.returncode == 0 and installed(), "apt-get installs the package"):
                print(r.stdout, r.stderr)
                return c.finish()
            check_files(c, version)

            desk = Desktop(SHOTS)
            env = isolated_env(desk.env, os.path.join(root, "user"))
            demo = os.path.join(root, "demo")
            subprocess.run([sys.executable, os.path.join(SRC, "tools/demo-data/make-demo.py"), "--out", demo,
                            "--emulator", os.path.join(BIN, "zt-stand-in-emulator")], check=True, stdout=subprocess.DEVNULL)
            shutil.rmtree(env["XDG_CONFIG_HOME"])
            shutil.copytree(os.path.join(demo, "config"), env["XDG_CONFIG_HOME"])
            env.update(ZT_EMU_LOG=os.path.join(root, "emulator.log"), ZT_EMU_RUN_MS="300")

            first_start(c, desk, root)

            # An installed skin, found in the installed data folder.
            set_skin(env["XDG_CONFIG_HOME"], "Neon Night")
            run_program(c, desk, env, "installed-skin", launch=True)
            saved = read_hive(env["XDG_CONFIG_HOME"]).get("Skin")
            c.check(saved == "Neon Night", f"the installed skin was applied and saved (got {saved})")

            # A skin of the user's own of the same name wins over the installed one.
            own = os.path.join(env["XDG_DATA_HOME"], "zentrox-manager", "Skins", "neon night")
            os.makedirs(own)
            open(os.path.join(own, "ztman.txt"), "w").write("Me\n")
            run_program(c, desk, env, "user-skin", launch=False)
            saved = read_hive(env["XDG_CONFIG_HOME"]).get("Skin")
            c.check(saved == "neon night", f"the user's skin of that name won (got {saved})")
        finally:
            r = subprocess.run(["apt-get", "remove", "-y", "-qq", "--purge", *APT_LOCK, PACKAGE],
                               env=APT_ENV, capture_output=True, text=True)
            if not c.check(not installed() and not os.path.exists(PROGRAM) and not os.path.exists(LIBDIR),
                           "apt-get removes the package and its files"):
                print(r.stdout, r.stderr)
    finally:
        if desk:
            desk.close()
        shutil.rmtree(root, ignore_errors=True)
    return c.finish()


if __name__ == "__main__":
    sys.exit(main())
