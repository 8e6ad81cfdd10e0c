#!/usr/bin/env python3
"""A newcomer's journey with the installed program in a real window:
first start without settings (report, setup window, paths chosen through the
dialogs), the main window, a thumbnail on hover, a skin change, options,
a launch (the stand-in emulator sees the switches), the new screenshot in
the viewer made a thumbnail and seen on hover, About, exit; then a second
start that comes back as it was left."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from desktop import Checks, Desktop, close_window, isolated_env, read_hive, stop, wait_for_file  # noqa: E402

BIN = os.environ["ZT_BIN_DIR"]
SRC = os.environ["ZT_SOURCE_DIR"]
BUILD = os.environ.get("ZT_BUILD_DIR", os.path.dirname(BIN))
SHOTS = os.environ.get("ZT_SHOTS_DIR", os.path.join(BUILD, "e2e-shots", "journey"))

MAIN = "Zentrox Manager"


def diff_count(a, b):
    keys = set(a) | set(b)
    return sum(abs(a.get(k, 0) - b.get(k, 0)) for k in keys) // 2


class Journey:
    def __init__(self, checks, desk, env, demo, program):
        self.c, self.d, self.env, self.demo, self.program = checks, desk, env, demo, program
        self.proc = None
        self.win = None
        self.wx = self.wy = 0

    def start(self):
        self.proc = subprocess.Popen([self.program], env=self.env, cwd=self.env["HOME"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def main_window(self, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{MAIN}$"], env=self.d.env,
                                 capture_output=True, text=True).stdout.split()
            for w in out:
                x, y, width, height = self.d.geometry(w)
                if (width, height) == (640, 430):
                    self.win, self.wx, self.wy = w, x, y
                    return w
            time.sleep(0.2)
        return None

    def at(self, x, y):
        return self.wx + x, self.wy + y

    def window(self, name, size=None, timeout=10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"], env=self.d.env,
                                 capture_output=True, text=True).stdout.split()
            for w in out:
                g = self.d.geometry(w)
                if size is None or (g[2], g[3]) == size:
                    return w, g
            time.sleep(0.2)
        return None, None

    def click_in(self, geometry, x, y, button=1):
        self.d.click(geometry[0] + x, geometry[1] + y, button)

    def choose_in_dialog(self, path):
        time.sleep(1.0)
        self.d.xdotool("key", "ctrl+a")
        self.d.type_text(path)
        time.sleep(0.2)
        self.d.xdotool("key", "Return")
        time.sleep(0.8)

    def dismiss_message(self, timeout=5):
        """Answers the newest message box (a small window titled like the program) with Return."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{MAIN}$"], env=self.d.env,
                                 capture_output=True, text=True).stdout.split()
            boxes = [w for w in out if self.d.geometry(w)[2:] != (640, 430)]
            if boxes:
                self.d.xdotool("windowfocus", "--sync", boxes[-1])
                self.d.xdotool("key", "Return")
                time.sleep(0.5)
                return True
            time.sleep(0.2)
        return False

    def thumb_area(self, shot):
        return self.d.region_colors(shot, self.wx + 60, self.wy + 130, 300, 200)


def main():
    checks = Checks()
    root = tempfile.mkdtemp(prefix="zt-e2e-journey.")
    desk = Desktop(SHOTS)
    try:
        env = isolated_env(desk.env, root)
        prefix = os.path.join(root, "prefix")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], check=True, stdout=subprocess.DEVNULL)
        program = os.path.join(prefix, "bin", "zentrox-manager")
        checks.check(os.path.islink(program), "installed program linked into <prefix>/bin")
        checks.check(os.path.exists(os.path.join(prefix, "lib", "zentrox-manager", "command.com")),
                     "command.com installed beside the program")
        checks.check(os.path.exists(os.path.join(prefix, "share", "applications", "zentrox-manager.desktop")),
                     "desktop entry installed")
        subprocess.run([os.path.join(BIN, "zt-demo-skins"), os.path.join(prefix, "lib", "zentrox-manager", "Skins")],
                       check=True, env=dict(env, QT_QPA_PLATFORM="offscreen"), stdout=subprocess.DEVNULL)
        demo = os.path.join(root, "demo")
        subprocess.run([sys.executable, os.path.join(SRC, "tools/demo-data/make-demo.py"), "--out", demo,
                        "--emulator", os.path.join(BIN, "zt-stand-in-emulator")], check=True, stdout=subprocess.DEVNULL)
        emu_log = os.path.join(root, "emulator.log")
        env.update(ZT_EMU_LOG=emu_log, ZT_EMU_RUN_MS="3000", ZT_EMU_SHOTS="1")
        j = Journey(checks, desk, env, demo, program)

        # First start: no settings at all.
        j.start()
        time.sleep(2.0)
        desk.screenshot("first-start-message")
        checks.check(j.dismiss_message(), "first start: 'No Archives Found!' for the empty current folder")
        time.sleep(0.5)
        desk.screenshot("first-start-report")
        checks.check(j.dismiss_message(), "first start: the report of the five paths")
        setup, g = j.window("Setup")
        checks.check(setup is not None, "setup window shown on its own at first start")
        checks.check(j.main_window(timeout=1) is None, "main window not shown before setup closes")
        if not setup:
            return checks.finish()
        desk.screenshot("setup-window")
        for button_y, path in ((19, f"{demo}/archives/zentrox.zip"), (45, f"{demo}/archives/neogeo.zip"),
                               (71, f"{demo}/roms"), (97, f"{demo}/snapshots"), (123, f"{demo}/thumbs")):
            j.click_in(g, 387, button_y)
            j.choose_in_dialog(path)
        desk.screenshot("setup-filled")
        j.click_in(g, 302, 153)                # OK
        win = j.main_window()
        checks.check(win is not None, "main window after setup")
        if not win:
            return checks.finish()
        time.sleep(1.0)
        desk.screenshot("main-window-after-setup")
        # OK in the setup window scrolled down one entry; back to the top.
        desk.click(*j.at(428, 20))
        desk.move_to(*j.at(200, 300))
        time.sleep(0.4)
        base = desk.screenshot("main-window")

        # Hover a game with a thumbnail (slot 1: Blue Moon has a JPEG).
        desk.move_to(*j.at(375, 71))
        desk.move_to(*j.at(377, 72))
        time.sleep(0.4)
        hover = desk.screenshot("thumbnail-hover")
        checks.check(diff_count(j.thumb_area(base), j.thumb_area(hover)) > 20000, "hovering Blue Moon shows its thumbnail")
        desk.move_to(*j.at(200, 300))

        # F10 shows the setup window again, now as a plain window.
        desk.key(win, "F10")
        setup, g = j.window("Setup")
        if checks.check(setup is not None, "F10 opens the setup window"):
            desk.screenshot("setup-f10")
            close_window(desk.display, setup)
            time.sleep(0.5)
            checks.check(j.window("Setup", timeout=1)[0] is None, "the setup window closes with its close box")

        # Skin window: choose the first skin with the keyboard; the window changes at once.
        desk.key(win, "alt+s")
        skin, sg = j.window("Select Skin")
        checks.check(skin is not None, "Alt+S opens the skin window")
        if skin:
            j.click_in(sg, 100, 30)            # the second entry, the first real skin
            time.sleep(1.0)
            desk.screenshot("skin-chosen")
            j.click_in(sg, 136, 308)           # OK hides it
        desk.move_to(*j.at(200, 300))
        time.sleep(0.5)
        skinned = desk.screenshot("main-skinned")
        bg_before = desk.region_colors(base, j.wx + 20, j.wy + 250, 100, 40)
        bg_after = desk.region_colors(skinned, j.wx + 20, j.wy + 250, 100, 40)
        checks.check(diff_count(bg_before, bg_after) > 2000, "the skin changed the main window")

        # Options: Vsync, and frame skip 2 from its submenu.
        j.click_in((j.wx, j.wy), 156, 162)
        time.sleep(0.6)
        desk.screenshot("options-menu")
        desk.xdotool("key", "Down")
        desk.xdotool("key", "Return")
        time.sleep(0.4)
        j.click_in((j.wx, j.wy), 156, 162)
        time.sleep(0.6)
        for k in ("Down", "Down", "Right"):
            desk.xdotool("key", k)
            time.sleep(0.2)
        desk.screenshot("frameskip-menu")
        for k in ("Down", "Down", "Return"):   # "No Frameskip" highlighted first, then 1, then 2
            desk.xdotool("key", k)
            time.sleep(0.2)
        time.sleep(0.4)

        # Launch the first game: the emulator runs with the switches.
        idle = desk.screenshot("before-launch")
        desk.click(*j.at(360, 51))
        time.sleep(0.6)
        desk.click(*j.at(522, 327))            # the window is disabled: this must not scroll
        running = desk.screenshot("emulator-running")
        meter = (j.wx + 132, j.wy + 247, 147, 131)
        checks.check(diff_count(desk.region_colors(idle, *meter), desk.region_colors(running, *meter)) > 3000,
                     "the meter shows the unpacking done while the emulator runs")
        wait_for_file(emu_log)
        time.sleep(1.5)
        log = open(emu_log).read() if os.path.exists(emu_log) else ""
        checks.check("result=0" in log, "the stand-in emulator ran")
        checks.check("\targv2=-v\t" in log and "\targv3=-f2\t" in log, "the emulator saw -v -f2")
        if "argv2=-v" not in log:
            print(log)
        snaps = sorted(os.listdir(os.path.join(demo, "snapshots")))
        checks.check("ShOT3.BmP" in snaps, f"the new screenshot arrived as ShOT3.BmP ({snaps})")
        desk.move_to(*j.at(200, 300))
        time.sleep(0.5)
        after = desk.screenshot("after-launch")
        checks.check(diff_count(desk.region_colors(idle, *meter), desk.region_colors(after, *meter)) < 200,
                     "the meter area is repainted after the run")

        # The viewer shows it; make it the thumbnail of the first game.
        desk.key(win, "F8")
        viewer, vg = j.window("SnapShot Viewer")
        checks.check(viewer is not None, "F8 opens the snapshot viewer")
        if viewer:
            j.click_in(vg, 380, 15)            # first file
            desk.xdotool("key", "End")         # the newest, last in order
            time.sleep(0.6)
            desk.screenshot("viewer")
            j.click_in(vg, 168, 120, button=3)
            time.sleep(0.6)
            desk.screenshot("viewer-menu")
            desk.xdotool("key", "Down")
            desk.xdotool("key", "Return")      # Assign as Thumb for Selected Game
            sel, sgeo = j.window("ZTMan")
            checks.check(sel is not None, "the thumbnail assignment window opens")
            if sel:
                desk.screenshot("assign-thumb")
                j.click_in(sgeo, 56, 76)       # OK with the first game selected
                time.sleep(1.0)
                desk.screenshot("thumb-done")
                checks.check(j.dismiss_message(), "' Thumb for Arcade Legends Done!' shown")
                time.sleep(0.5)
                for _ in range(3):             # CANCEL closes it
                    j.click_in(sgeo, 169, 75)
                    if j.window("ZTMan", timeout=1)[0] is None:
                        break
                    desk.screenshot("assign-still-open")
                checks.check(j.window("ZTMan", timeout=1)[0] is None, "CANCEL closes the assignment window")
            thumb = os.path.join(demo, "thumbs", "Arcade Legends.GiF")
            checks.check(os.path.exists(thumb), "thumbnail file 'Arcade Legends.GiF' written")
            if os.path.exists(thumb):
                data = open(thumb, "rb").read()
                checks.check(data.startswith(b"GIF89a") and data.endswith(b"\x00\x3b") and data[-140:-137] == b"\x21\xfe\x87",
                             "thumbnail is a GIF with the final 135-byte comment")
            close_window(desk.display, viewer)  # the viewer's close box
            time.sleep(0.5)
            checks.check(j.window("SnapShot Viewer", timeout=1)[0] is None, "the viewer closes with its close box")
        desk.move_to(*j.at(200, 300))
        time.sleep(0.4)
        before_hover = desk.screenshot("before-new-thumb")
        desk.move_to(*j.at(365, 51))
        desk.move_to(*j.at(367, 52))
        time.sleep(0.5)
        after_hover = desk.screenshot("new-thumb-hover")
        checks.check(diff_count(j.thumb_area(before_hover), j.thumb_area(after_hover)) > 20000,
                     "hovering Arcade Legends shows the new thumbnail")

        # About from the drag area's menu.
        desk.move_to(*j.at(280, 168))
        desk.xdotool("click", 3)
        time.sleep(0.6)
        desk.xdotool("key", "Down")
        desk.xdotool("key", "Return")
        about, ag = j.window("About...")
        checks.check(about is not None, "About opens from the drag area's menu")
        if about:
            time.sleep(0.5)
            desk.screenshot("about")
            j.click_in(ag, ag[2] // 2, 156)
            time.sleep(0.5)
        checks.check(j.window("About...", timeout=1)[0] is None, "About closes with OK")

        # Scroll once, then exit with the exit spot.
        desk.click(*j.at(522, 327))
        desk.move_to(*j.at(200, 300))
        time.sleep(0.4)
        left = desk.screenshot("before-exit")
        desk.click(*j.at(497, 20))
        rc = stop(j.proc, 15)
        checks.check(rc == 0, f"exit ends the program with code 0 (got {rc})")
        hive = read_hive(env["XDG_CONFIG_HOME"])
        checks.check(hive.get("MO_vsync") == "1" and hive.get("FrameSkipVal") == "2", "options stored")
        checks.check(hive.get("CurRom") == "1", f"list position stored ({hive.get('CurRom')})")
        checks.check(hive.get("Skin", "<none>") not in ("", "<none>"), f"skin stored ({hive.get('Skin')})")
        checks.check(bool(hive.get("DATA")), "init data stored")

        # Second start: everything as it was left; a second launch sees the init data.
        os.remove(emu_log)
        j.start()
        win = j.main_window()
        checks.check(win is not None, "second start shows the main window directly")
        if win:
            time.sleep(1.0)
            desk.move_to(*j.at(200, 300))
            time.sleep(0.4)
            again = desk.screenshot("second-start")
            whole_before = desk.region_colors(left, j.wx, j.wy, 640, 430)
            whole_after = desk.region_colors(again, j.wx, j.wy, 640, 430)
            checks.check(diff_count(whole_before, whole_after) < 500, "second start looks as it was left")
            desk.click(*j.at(360, 51))
            wait_for_file(emu_log)
            time.sleep(1.5)
            log = open(emu_log).read() if os.path.exists(emu_log) else ""
            checks.check("runs_before=1" in log, "the second run found the init data of the first")
            desk.key(win, "alt+F4")
        stop(j.proc)
    finally:
        desk.close()
        shutil.rmtree(root, ignore_errors=True)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
