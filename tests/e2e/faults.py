#!/usr/bin/env python3
"""Faults through the real program in a real window: kill -9 during the
extraction, during the emulator's run and during the harvest, each followed
by a restart (the settings file valid, no screenshot lost or doubled, the
next launch works); a full disk during the extraction (a small tmpfs as
TMPDIR and a zip bomb) and during the harvest; a read-only snapshot folder.
The cases that need a mount run as root only and are skipped otherwise."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from desktop import Checks, Desktop, close_window, isolated_env, stop, wait_until  # noqa: E402

BIN = os.environ["ZT_BIN_DIR"]
SRC = os.environ["ZT_SOURCE_DIR"]
BUILD = os.environ.get("ZT_BUILD_DIR", os.path.dirname(BIN))
SHOTS = os.environ.get("ZT_SHOTS_DIR", os.path.join(BUILD, "e2e-shots", "faults"))
PROGRAM = os.path.join(BIN, "zentrox-manager")
MAIN = "Zentrox Manager"
TEMP_PREFIX = ".zt-unzip."


def list_ci(folder, suffix):
    """Names in `folder` ending in `suffix` without regard to case; none when it is missing."""
    try:
        return sorted(n for n in os.listdir(folder) if n.lower().endswith(suffix))
    except OSError:
        return []


def find_ci(folder, name):
    """The entry of `folder` named `name` without regard to case, or None."""
    try:
        for n in os.listdir(folder):
            if n.lower() == name.lower():
                return os.path.join(folder, n)
    except OSError:
        pass
    return None


def temp_files(folder):
    found = []
    for base, _, files in os.walk(folder):
        found += [os.path.join(base, f) for f in files if f.startswith(TEMP_PREFIX)]
    return found


def pids_running(exe):
    """Processes whose program file is `exe`."""
    pids = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.readlink(f"/proc/{entry}/exe") == exe:
                    pids.append(int(entry))
            except OSError:
                pass
    return pids


def hive_is_valid(config_home):
    """True when the settings file reads as a settings file with the program's key."""
    path = os.path.join(config_home, "zentrox-manager", "registry.reg")
    try:
        data = open(path, "rb").read()
    except OSError:
        return False
    lines = data.decode("latin-1").replace("\r\n", "\n").split("\n")
    return lines[0].strip() == "REGEDIT4" and any(l.startswith("[HKEY_CURRENT_USER\\Software\\K.V.B.") for l in lines) \
        and not os.path.exists(path + ".bad")


def write_big_zip(path, size):
    """A game archive with one member of `size` zero bytes (a zip bomb when large)."""
    chunk = b"\0" * (1 << 20)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        with z.open("BIG.BIN", "w", force_zip64=True) as member:
            for _ in range(size >> 20):
                member.write(chunk)


class Mount:
    """A tmpfs mounted for one case; unmounted when the case ends."""

    def __init__(self, where, size, read_only=False):
        self.where = where
        os.makedirs(where, exist_ok=True)
        opts = f"size={size},mode=0700" + (",ro" if read_only else "")
        self.ok = subprocess.run(["mount", "-t", "tmpfs", "-o", opts, "zt-fault", where],
                                 capture_output=True).returncode == 0

    def close(self):
        if self.ok:
            subprocess.run(["umount", "-l", self.where], capture_output=True)


def can_mount(root):
    if os.geteuid() != 0:
        return False
    m = Mount(os.path.join(root, "probe"), "1m")
    m.close()
    return m.ok


class Case:
    """One fault: its own settings, demo folder and work folder."""

    def __init__(self, checks, desk, root, name, games, emulator_env=None, tmpdir=None):
        print(f"-- {name}", flush=True)
        self.c, self.d = checks, desk
        self.root = os.path.join(root, name)
        self.name = name
        self.env = isolated_env(desk.env, self.root)
        if tmpdir:
            self.env["TMPDIR"] = tmpdir
        shutil.copytree(os.path.join(games, "demo"), os.path.join(self.root, "demo"), symlinks=True)
        self.demo = os.path.join(self.root, "demo")
        shutil.rmtree(self.env["XDG_CONFIG_HOME"])
        shutil.copytree(os.path.join(self.demo, "config"), self.env["XDG_CONFIG_HOME"])
        # The settings name the copied demo's folders.
        hive = os.path.join(self.env["XDG_CONFIG_HOME"], "zentrox-manager", "registry.reg")
        text = open(hive, "rb").read().replace(os.path.join(games, "demo").encode(), self.demo.encode())
        open(hive, "wb").write(text)
        self.emu_log = os.path.join(self.root, "emulator.log")
        self.env.update(ZT_EMU_LOG=self.emu_log, ZT_EMU_SHOTS="1", ZT_EMU_RUN_MS="0")
        self.env.update(emulator_env or {})
        self.work = os.path.join(self.env["TMPDIR"], "Zentrox.Man")
        self.snaps = os.path.join(self.demo, "snapshots")
        self.proc = None
        self.win = None
        self.wx = self.wy = 0

    def check(self, ok, what):
        if not ok and os.path.exists(os.path.join(self.root, "program.log")):
            print(open(os.path.join(self.root, "program.log"), "rb").read().decode("utf-8", "replace")[-2000:])
        return self.c.check(ok, f"{self.name}: {what}")

    def expect(self, ok, what, reason):
        return self.c.expected_failure(ok, f"{self.name}: {what}", reason)

    def start(self):
        """Starts the program and waits for its main window."""
        log = os.path.join(self.root, "program.log")
        self.log_seen = os.path.getsize(log) if os.path.exists(log) else 0
        return self.start_once()

    def said_since_start(self):
        with open(os.path.join(self.root, "program.log"), "rb") as f:
            f.seek(self.log_seen)
            return f.read().decode("utf-8", "replace")

    def start_once(self):
        """Starts the program once and waits for its main window."""
        self.output = open(os.path.join(self.root, "program.log"), "ab")
        self.proc = subprocess.Popen([PROGRAM], env=self.env, cwd=self.env["HOME"],
                                     stdout=self.output, stderr=subprocess.STDOUT)
        self.win = None

        def shown():
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid), "--name",
                                  f"^{MAIN}$"], env=self.d.env, capture_output=True, text=True).stdout.split()
            for w in out:
                x, y, width, height = self.d.geometry(w)
                if (width, height) == (640, 430):
                    self.win, self.wx, self.wy = w, x, y
                    return True
            return False

        return wait_until(shown, 30)

    def message_boxes(self):
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid), "--name",
                              f"^{MAIN}$"], env=self.d.env, capture_output=True, text=True).stdout.split()
        return [w for w in out if self.d.geometry(w)[2:] != (640, 430)]

    def dismiss_message(self, timeout=30):
        """Waits for a message box and answers it with Return; False when none came."""
        if not wait_until(lambda: self.message_boxes(), timeout):
            self.d.screenshot(f"{self.name}-no-message")
            return False
        box = self.message_boxes()[-1]
        self.d.xdotool("windowfocus", "--sync", box)
        self.d.xdotool("key", "Return")
        return wait_until(lambda: box not in self.message_boxes(), 10)

    def work_state(self):
        """Every entry of the work folder with its inode, size and time."""
        state = set()
        for base, dirs, files in os.walk(self.work):
            for n in dirs + files:
                try:
                    st = os.lstat(os.path.join(base, n))
                    state.add((os.path.join(base, n), st.st_ino, st.st_size, st.st_mtime_ns))
                except OSError:
                    pass
        return state

    def launch(self):
        """Clicks the first title once it answers the pointer (it turns yellow); the launch begins."""
        x, y = self.wx + 360, self.wy + 51

        def lit():
            self.d.move_to(x + 1, y)
            self.d.move_to(x, y)
            colors = self.d.region_colors(self.d.screenshot(f"{self.name}-hover"), x - 10, y - 6, 150, 16)
            return sum(n for c, n in colors.items() if c[0] > 180 and c[1] > 180 and c[2] < 90) > 20

        self.check(wait_until(lit, 20, interval=0.1), "the first title lights up under the pointer")
        before = self.work_state()
        self.d.click(x, y)
        return self.check(wait_until(lambda: self.work_state() != before or self.message_boxes(), 20, interval=0.005),
                          "a click on the first title launches it")

    def runs_logged(self):
        try:
            return open(self.emu_log).read().count("\n")
        except OSError:
            return 0

    def shots(self):
        return list_ci(self.snaps, ".bmp")

    def work_shots(self):
        folder = find_ci(self.work, "Shots")
        return list_ci(folder, ".bmp") if folder else []

    def kill(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()

    def exit(self):
        if self.win:
            close_window(self.d.display, self.win)
        return stop(self.proc, 20)

    def cleanup(self):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        for pid in pids_running(os.path.join(self.work, "zentrox.exe")):
            os.kill(pid, signal.SIGKILL)

    def restart_and_launch(self, shots_before, extra, what):
        """Starts again, launches once more and waits for the harvest; checks the settings and the count."""
        self.check(hive_is_valid(self.env["XDG_CONFIG_HOME"]), f"settings file valid after {what}")
        if not self.check(self.start(), f"the program starts again after {what}"):
            return None
        runs = self.runs_logged()
        self.d.screenshot(f"{self.name}-restarted")
        self.launch()
        ran = wait_until(lambda: self.runs_logged() > runs, 120)
        self.d.screenshot(f"{self.name}-relaunched")
        self.check(ran, f"the next launch runs the emulator after {what}")
        expected = len(shots_before) + extra
        wait_until(lambda: len(self.shots()) >= expected and not self.message_boxes(), 120)
        return expected


def kill_during_extraction(checks, desk, root, games, slow_zip):
    case = Case(checks, desk, root, "kill-extraction", games)
    try:
        roms = os.path.join(case.demo, "roms")
        saved = os.path.join(case.root, "roms-saved")
        shutil.copytree(roms, saved)
        for name in os.listdir(roms):
            shutil.copyfile(slow_zip, os.path.join(roms, name))
        if not case.check(case.start(), "main window appears"):
            return
        case.launch()
        caught = wait_until(lambda: temp_files(case.work), 60, interval=0.005)
        case.kill()
        if not case.check(bool(caught), "killed while a member was being written"):
            return
        # command.com, started while the ROM archive unpacks, waits at its start
        # gate: the killed program's end closes it, and it ends without running.
        command = os.path.realpath(os.path.join(BIN, "command.com"))
        case.check(wait_until(lambda: not pids_running(command), 30), "no command.com of the killed launch runs on")
        case.check(case.runs_logged() == 0, "the killed launch ran no emulator")
        before = case.shots()
        for name in os.listdir(saved):
            shutil.copyfile(os.path.join(saved, name), os.path.join(roms, name))
        expected = case.restart_and_launch(before, 1, "a kill during the extraction")
        if expected is None:
            return
        case.check(len(case.shots()) == expected, f"one new screenshot ({len(case.shots()) - len(before)})")
        rc = case.exit()
        case.check(rc == 0, f"exits normally (code {rc})")
        case.check(not temp_files(case.env["TMPDIR"]), "no temporary file of the killed extraction stays")
        case.check(hive_is_valid(case.env["XDG_CONFIG_HOME"]), "settings file valid at the end")
    finally:
        case.cleanup()


def runs_before(case):
    """The init data's run count each logged run of the stand-in emulator started from."""
    try:
        lines = open(case.emu_log).read().splitlines()
    except OSError:
        return []
    found = []
    for line in lines:
        fields = dict(f.split("=", 1) for f in line.split("\t") if "=" in f)
        found.append(int(fields.get("runs_before", "-1")))
    return found


def kill_during_run(checks, desk, root, games):
    # An emulator that numbers its screenshots from 1 each run: the next run
    # would write over what the killed one left, were it not filed first.
    case = Case(checks, desk, root, "kill-emulator-run", games,
                {"ZT_EMU_RUN_MS": "0", "ZT_EMU_SHOTS": "2", "ZT_EMU_REUSE_SHOTS": "1"})
    try:
        # A first run ends normally, so that init data is stored.
        if not case.check(case.start(), "main window appears"):
            return
        case.launch()
        case.check(wait_until(lambda: len(runs_before(case)) == 1 and not case.work_shots(), 60),
                   "a first run ends and is harvested")
        rc = case.exit()
        case.check(rc == 0, f"exits normally after the first run (code {rc})")
        case.env["ZT_EMU_RUN_MS"] = "3000"
        if not case.check(case.start(), "main window appears again"):
            return
        before = case.shots()
        case.launch()
        emulator = os.path.join(case.work, "zentrox.exe")
        running = wait_until(lambda: pids_running(emulator), 60, interval=0.02)
        case.kill()
        if not case.check(bool(running), "killed while the emulator runs"):
            return
        # The emulator runs on and ends by itself, leaving its screenshots and
        # its newer init data in the work folder.
        case.check(wait_until(lambda: not pids_running(emulator), 30), "the emulator ends by itself")
        left = case.work_shots()
        case.check(len(left) == 2, f"its two screenshots wait in the work folder ({left})")
        killed = runs_before(case)[1:]
        case.check(len(killed) == 1 and killed[0] >= 1, f"the killed run logged its end ({killed})")
        case.env["ZT_EMU_RUN_MS"] = "0"
        case.env["ZT_EMU_SHOTS"] = "1"
        case.check(hive_is_valid(case.env["XDG_CONFIG_HOME"]), "settings file valid after the kill")
        if not case.check(case.start(), "the program starts again after the kill"):
            return
        # At the start, before any launch: the killed run's screenshots are filed.
        case.check(wait_until(lambda: len(case.shots()) == len(before) + 2 and not case.work_shots(), 30),
                   f"the killed run's screenshots are filed at the start ({len(case.shots()) - len(before)} new)")
        case.launch()
        case.check(wait_until(lambda: len(runs_before(case)) == 3, 120), "the next launch runs the emulator")
        wait_until(lambda: len(case.shots()) >= len(before) + 3 and not case.message_boxes(), 120)
        got = len(case.shots()) - len(before)
        case.check(got == 3, f"no screenshot lost or doubled: the killed run's two and the new one ({got} new)")
        counts = runs_before(case)
        case.check(len(counts) == 3 and counts[2] == killed[0] + 1,
                   f"the next run starts from the init data the killed run left (runs before: {counts})")
        rc = case.exit()
        case.check(rc == 0, f"exits normally (code {rc})")
        case.check(hive_is_valid(case.env["XDG_CONFIG_HOME"]), "settings file valid at the end")
    finally:
        case.cleanup()


def kill_during_harvest(checks, desk, root, games):
    taken = 150
    case = Case(checks, desk, root, "kill-harvest", games, {"ZT_EMU_SHOTS": str(taken)})
    try:
        if not case.check(case.start(), "main window appears"):
            return
        before = case.shots()
        runs = case.runs_logged()
        case.launch()
        # The harvest starts as soon as the emulator has logged its end; the
        # kill lands somewhere in it (or just after, when it is quick).
        started = wait_until(lambda: case.runs_logged() > runs, 120, interval=0.001)
        case.kill()
        if not case.check(bool(started), f"killed once the emulator has ended (waiting: {len(case.work_shots())})"):
            return
        stored, left = len(case.shots()) - len(before), len(case.work_shots())
        print(f"killed with {stored} of {taken} stored and {left} waiting", flush=True)
        if stored + left == taken + 1:
            case.expect(False, "no screenshot doubled by the kill",
                        "the harvest copies, names the copy and only then deletes the source: "
                        "a kill between the two keeps both")
        else:
            case.check(stored + left == taken, f"every screenshot is stored or waits ({stored} + {left})")
        case.env["ZT_EMU_SHOTS"] = "1"
        expected = case.restart_and_launch(before, taken + 1, "a kill during the harvest")
        if expected is None:
            return
        got = len(case.shots()) - len(before)
        case.check(got == taken + 1, f"the rest is harvested by the next launch: none lost or doubled "
                                     f"({got} new for {taken + 1} taken)")
        rc = case.exit()
        case.check(rc == 0, f"exits normally (code {rc})")
        case.check(hive_is_valid(case.env["XDG_CONFIG_HOME"]), "settings file valid at the end")
    finally:
        case.cleanup()


def full_disk_during_extraction(checks, desk, root, games, bomb_zip):
    tmp = os.path.join(root, "full-extraction-tmp")
    mount = Mount(tmp, "64m")
    if not checks.check(mount.ok, "full-extraction: a 64 MB tmpfs mounted as TMPDIR"):
        return
    case = Case(checks, desk, root, "full-extraction", games, tmpdir=tmp)
    try:
        roms = os.path.join(case.demo, "roms")
        saved = os.path.join(case.root, "roms-saved")
        shutil.copytree(roms, saved)
        for name in os.listdir(roms):
            shutil.copyfile(bomb_zip, os.path.join(roms, name))
        if not case.check(case.start(), "main window appears"):
            return
        runs = case.runs_logged()
        case.launch()
        case.check(case.dismiss_message(60), "the full disk is reported in a message box")
        case.check(case.runs_logged() == runs, "the emulator is not started")
        case.check(not temp_files(tmp), f"no temporary file stays on the full disk ({temp_files(tmp)[:3]})")
        for name in os.listdir(saved):
            shutil.copyfile(os.path.join(saved, name), os.path.join(roms, name))
        before = case.shots()
        runs = case.runs_logged()
        case.launch()
        case.check(wait_until(lambda: case.runs_logged() > runs, 60), "the next launch works")
        case.check(wait_until(lambda: len(case.shots()) == len(before) + 1, 30), "and its screenshot is stored")
        rc = case.exit()
        case.check(rc == 0, f"exits normally (code {rc})")
        case.check(hive_is_valid(case.env["XDG_CONFIG_HOME"]), "settings file valid at the end")
    finally:
        case.cleanup()
        mount.close()


def harvest_fault(checks, desk, root, games, name, mount_options, what):
    """The snapshot folder on a mount that takes one screenshot (full) or none (read-only)."""
    case = Case(checks, desk, root, name, games, {"ZT_EMU_SHOTS": "3"})
    mount = Mount(case.snaps, *mount_options)
    try:
        if not case.check(mount.ok, f"snapshot folder {what}"):
            return
        if not case.check(case.start(), "main window appears"):
            return
        runs = case.runs_logged()
        case.launch()
        case.check(wait_until(lambda: case.runs_logged() > runs, 60), "the emulator runs")
        case.check(case.dismiss_message(30), "the failed harvest is reported in a message box")
        stored, left = len(case.shots()), len(case.work_shots())
        case.check(stored + left == 3, f"no screenshot lost: {stored} stored, {left} wait in the work folder")
        case.check(not [n for n in os.listdir(case.snaps) if not n.lower().endswith(".bmp")],
                   "no partial copy in the snapshot folder")
        rc = case.exit()
        case.check(rc == 0, f"exits normally (code {rc})")
        case.check(len(case.work_shots()) == left, "the screenshots that could not be stored stay for the next launch")
        case.check(hive_is_valid(case.env["XDG_CONFIG_HOME"]), "settings file valid at the end")
    finally:
        case.cleanup()
        mount.close()


def main():
    checks = Checks()
    root = tempfile.mkdtemp(prefix="zt-e2e-faults.")
    desk = Desktop(SHOTS)
    try:
        games = os.path.join(root, "games")
        subprocess.run([sys.executable, os.path.join(SRC, "tools/demo-data/make-demo.py"), "--out",
                        os.path.join(games, "demo"), "--emulator", os.path.join(BIN, "zt-stand-in-emulator"),
                        "--games", "3"], check=True, stdout=subprocess.DEVNULL)
        slow_zip = os.path.join(games, "slow.zip")
        # Over the size that is inflated whole in memory: streamed, its
        # temporary file is there for the whole of its inflating.
        write_big_zip(slow_zip, 384 << 20)
        # ZT_FAULT_CASES=name,name runs only those cases (all by default).
        wanted = set(os.environ.get("ZT_FAULT_CASES", "all").split(","))

        def want(name):
            return "all" in wanted or name in wanted

        if want("kill-extraction"):
            kill_during_extraction(checks, desk, root, games, slow_zip)
        if want("kill-emulator-run"):
            kill_during_run(checks, desk, root, games)
        if want("kill-harvest"):
            kill_during_harvest(checks, desk, root, games)
        mounted = [n for n in ("full-extraction", "full-harvest", "read-only-snapshots") if want(n)]
        if mounted and not can_mount(root):
            print(f"skipped {', '.join(mounted)}: these cases mount tmpfs file systems, which needs root", flush=True)
            mounted = []
        if "full-extraction" in mounted:
            bomb_zip = os.path.join(games, "bomb.zip")
            write_big_zip(bomb_zip, 256 << 20)
            full_disk_during_extraction(checks, desk, root, games, bomb_zip)
        if "full-harvest" in mounted:
            harvest_fault(checks, desk, root, games, "full-harvest", ("300k",), "on a tmpfs that holds one screenshot")
        if "read-only-snapshots" in mounted:
            harvest_fault(checks, desk, root, games, "read-only-snapshots", ("1m", True), "on a read-only tmpfs")
    finally:
        desk.close()
        shutil.rmtree(root, ignore_errors=True)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
