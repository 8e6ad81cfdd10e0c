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

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from desktop import Checks, Desktop, close_window, isolated_env, read_hive, stop  # noqa: E402
import waits  # noqa: E402

BIN = os.environ["ZT_BIN_DIR"]
SRC = os.environ["ZT_SOURCE_DIR"]
BUILD = os.environ.get("ZT_BUILD_DIR", os.path.dirname(BIN))
SHOTS = os.environ.get("ZT_SHOTS_DIR", os.path.join(BUILD, "e2e-shots", "journey"))

MAIN = "Zentrox Manager"
EMULATOR = "Zentrox - .+"      # the stand-in emulator's window, titled after the game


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

    def waited(self, ok, what):
        """Counts a wait that timed out as a failed check; passes `ok` on."""
        if not ok:
            self.c.check(False, f"timed out waiting for {what}")
        return ok

    def main_window(self, timeout=20, report=True):
        w, g = waits.window_shown(self.d, MAIN, size=(640, 430), timeout=timeout, report=report)
        if w:
            self.win, self.wx, self.wy = w, g[0], g[1]
        return w

    def at(self, x, y):
        return self.wx + x, self.wy + y

    def region(self, x, y, w, h):
        """A rectangle of the main window, in screen coordinates."""
        return self.wx + x, self.wy + y, w, h

    def whole(self):
        return self.region(0, 0, 640, 430)

    def window(self, name, size=None, timeout=10):
        return waits.window_shown(self.d, name, size, timeout)

    def windows(self):
        return waits.visible_windows(self.d, pid=self.proc.pid)

    def settle(self, region, what):
        return self.waited(waits.settled(self.d, region, what), what)

    def popup(self, known, what):
        """Waits for a new window of the program (a menu) and for it to be painted; its id."""
        menu = waits.new_window(self.d, self.proc.pid, known, what)
        if self.waited(menu, what):
            self.settle(self.d.geometry(menu), what + " to be painted")
        return menu

    def popups_closed(self, known, what):
        return self.waited(waits.windows_back_to(self.d, self.proc.pid, known, what), what)

    def click_in(self, geometry, x, y, button=1):
        self.d.click(geometry[0] + x, geometry[1] + y, button)

    def choose_in_dialog(self, geometry, x, y, path):
        """Clicks a browse button, types `path` into the file dialog it opens and accepts it."""
        known = self.windows()
        self.click_in(geometry, x, y)
        dialog = waits.new_window(self.d, self.proc.pid, known, f"the file dialog for {path}")
        if not self.waited(dialog, f"the file dialog for {path}"):
            return
        self.settle(self.d.geometry(dialog), "the file dialog to be painted")
        self.d.xdotool("key", "ctrl+a")
        self.d.type_text(path)
        self.settle(self.d.geometry(dialog), f"the file dialog to show {path}")
        self.d.xdotool("key", "Return")
        self.popups_closed(known, f"the file dialog for {path} to close")

    def message_box(self, timeout=5):
        """(id, geometry) of the newest message box (a small window titled like the program); (None, None)."""
        def box():
            boxes = []
            for w in waits.visible_windows(self.d, MAIN):
                try:
                    g = self.d.geometry(w)
                except subprocess.CalledProcessError:
                    continue
                if g[2:] != (640, 430):
                    boxes.append((w, g))
            return boxes[-1] if boxes else None
        found = waits.until(box, "a message box", timeout)
        if found:
            self.settle(found[1], "the message box to be painted")
        return found or (None, None)

    def answer(self, box):
        """Answers a message box with Return; True once it has gone."""
        self.d.xdotool("windowfocus", "--sync", box)
        self.d.xdotool("key", "Return")
        return self.waited(waits.window_gone(self.d, box, self.proc.pid, "the message box to close"),
                           "the message box to close")

    def dismiss_message(self, timeout=5):
        """Answers the newest message box with Return; False when none is shown."""
        box, _ = self.message_box(timeout)
        return bool(box) and self.answer(box)

    def thumb_area(self, shot):
        return self.d.region_colors(shot, *self.thumb_region())

    def thumb_region(self):
        return self.region(60, 130, 300, 200)

    def list_region(self):
        return self.region(340, 40, 270, 260)

    def shows(self, region, predicate, what, timeout=10):
        """Waits until the colours of `region` satisfy `predicate`, then for the painting to end."""
        ok = self.waited(waits.region_is(self.d, region, predicate, what, timeout), what)
        return ok and self.settle(region, what + " (painting done)")

    def scrolled(self, click_at, what):
        """Clicks a scroll spot, moves away, and waits until the list has changed and is still."""
        before = waits.grab(self.d)
        self.d.click(*self.at(*click_at))
        self.d.move_to(*self.at(200, 300))
        return self.waited(waits.changed_then_settled(self.d, self.list_region(), before, what), what)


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
        checks.check(os.path.exists(os.path.join(prefix, "share", "applications",
                                                 "org.zentroxmanager.zentrox_manager.desktop")),
                     "desktop entry installed")
        checks.check(os.path.isdir(os.path.join(prefix, "share", "zentrox-manager", "Skins", "Neon Night")),
                     "the demo skins installed in <prefix>/share/zentrox-manager")
        demo = os.path.join(root, "demo")
        subprocess.run([sys.executable, os.path.join(SRC, "tools/demo-data/make-demo.py"), "--out", demo,
                        "--emulator", os.path.join(BIN, "zt-stand-in-emulator")], check=True, stdout=subprocess.DEVNULL)
        emu_log = os.path.join(root, "emulator.log")
        env.update(ZT_EMU_LOG=emu_log, ZT_EMU_RUN_MS="3000", ZT_EMU_SHOTS="1")
        j = Journey(checks, desk, env, demo, program)

        # First start: no settings at all. The welcome window first; closing
        # it goes on as "Set up" does.
        j.start()
        welcome, _ = j.window("Welcome to Zentrox Manager", timeout=20)
        checks.check(welcome is not None, "first start: the welcome window")
        if welcome:
            desk.screenshot("first-start-welcome")
            desk.key(welcome, "Escape")
            checks.check(desk.wait_gone("Welcome to Zentrox Manager"), "first start: the welcome window closes")
        box, _ = j.message_box(timeout=20)
        desk.screenshot("first-start-message")
        checks.check(bool(box) and j.answer(box), "first start: 'No Archives Found!' for the empty current folder")
        box, _ = j.message_box()
        desk.screenshot("first-start-report")
        checks.check(bool(box) and j.answer(box), "first start: the report of the five paths")
        setup, g = j.window("Setup")
        checks.check(setup is not None, "setup window shown on its own at first start")
        checks.check(j.main_window(timeout=1, report=False) is None, "main window not shown before setup closes")
        if not setup:
            return checks.finish()
        j.settle(g, "the setup window to be painted")
        desk.screenshot("setup-window")
        for button_y, path in ((19, f"{demo}/archives/zentrox.zip"), (45, f"{demo}/archives/neogeo.zip"),
                               (71, f"{demo}/roms"), (97, f"{demo}/snapshots"), (123, f"{demo}/thumbs")):
            j.choose_in_dialog(g, 387, button_y, path)
        desk.screenshot("setup-filled")
        j.click_in(g, 302, 179)                # OK
        win = j.main_window()
        checks.check(win is not None, "main window after setup")
        if not win:
            return checks.finish()
        j.settle(j.whole(), "the main window to be painted")
        desk.screenshot("main-window-after-setup")
        # OK in the setup window scrolled down one entry; back to the top.
        j.scrolled((428, 20), "the list to scroll back to the top")
        base = desk.screenshot("main-window")

        # Hover a game with a thumbnail (slot 1: Blue Moon has a JPEG).
        base_thumb = j.thumb_area(base)
        desk.move_to(*j.at(375, 71))
        desk.move_to(*j.at(377, 72))
        j.shows(j.thumb_region(), lambda c: diff_count(base_thumb, c) > 20000, "the thumbnail of Blue Moon")
        hover = desk.screenshot("thumbnail-hover")
        checks.check(diff_count(base_thumb, j.thumb_area(hover)) > 20000, "hovering Blue Moon shows its thumbnail")
        desk.move_to(*j.at(200, 300))

        # F10 shows the setup window again, now as a plain window.
        desk.key(win, "F10")
        setup, g = j.window("Setup")
        if checks.check(setup is not None, "F10 opens the setup window"):
            j.settle(g, "the setup window to be painted")
            desk.screenshot("setup-f10")
            close_window(desk.display, setup)
            checks.check(waits.titled_window_gone(desk, "Setup"), "the setup window closes with its close box")

        # Skin window: choose the first skin with the keyboard; the window changes at once.
        bg = j.region(20, 250, 100, 40)
        bg_before = desk.region_colors(base, *bg)
        desk.key(win, "alt+s")
        skin, sg = j.window("Select Skin")
        checks.check(skin is not None, "Alt+S opens the skin window")
        if skin:
            j.click_in(sg, 100, 30)            # the second entry, the first real skin
            j.shows(bg, lambda c: diff_count(bg_before, c) > 2000, "the skin to change the main window")
            desk.screenshot("skin-chosen")
            j.click_in(sg, 136, 308)           # OK hides it
            j.waited(waits.titled_window_gone(desk, "Select Skin"), "the skin window to hide")
        desk.move_to(*j.at(200, 300))
        j.settle(j.whole(), "the skinned main window to be painted")
        skinned = desk.screenshot("main-skinned")
        bg_after = desk.region_colors(skinned, *bg)
        checks.check(diff_count(bg_before, bg_after) > 2000, "the skin changed the main window")

        # Options: Vsync, and frame skip 2 from its submenu.
        known = j.windows()
        j.click_in((j.wx, j.wy), 156, 162)
        j.popup(known, "the options menu")
        desk.screenshot("options-menu")
        desk.xdotool("key", "Down")
        desk.xdotool("key", "Return")
        j.popups_closed(known, "the options menu to close")
        j.click_in((j.wx, j.wy), 156, 162)
        menu = j.popup(known, "the options menu")
        for k in ("Down", "Down", "Right"):
            desk.xdotool("key", k)
        j.popup(known + ([menu] if menu else []), "the frame skip submenu")
        desk.screenshot("frameskip-menu")
        for k in ("Down", "Down", "Return"):   # "No Frameskip" highlighted first, then 1, then 2
            desk.xdotool("key", k)
        j.popups_closed(known, "the options menus to close")
        j.settle(j.whole(), "the main window to be painted after the menus")

        # Launch the first game: the emulator runs with the switches.
        idle = desk.screenshot("before-launch")
        meter = j.region(132, 247, 147, 131)
        idle_meter = desk.region_colors(idle, *meter)
        desk.click(*j.at(360, 51))
        # While the emulator's window is shown the main window is disabled.
        j.waited(j.window(EMULATOR, timeout=30)[0], "the emulator's window")
        desk.click(*j.at(522, 327))            # the window is disabled: this must not scroll
        j.shows(meter, lambda c: diff_count(idle_meter, c) > 3000, "the meter to show the unpacking")
        running = desk.screenshot("emulator-running")
        checks.check(diff_count(idle_meter, desk.region_colors(running, *meter)) > 3000,
                     "the meter shows the unpacking done while the emulator runs")
        log = waits.file_holds(emu_log, "result=") or ""
        checks.check("result=0" in log, "the stand-in emulator ran")
        checks.check("\targv2=-v\t" in log and "\targv3=-f2\t" in log, "the emulator saw -v -f2")
        if "argv2=-v" not in log:
            print(log)
        waits.listing_has(os.path.join(demo, "snapshots"), "ShOT3.BmP")
        snaps = sorted(os.listdir(os.path.join(demo, "snapshots")))
        checks.check("ShOT3.BmP" in snaps, f"the new screenshot arrived as ShOT3.BmP ({snaps})")
        desk.move_to(*j.at(200, 300))
        j.shows(meter, lambda c: diff_count(idle_meter, c) < 200, "the meter area to be repainted")
        after = desk.screenshot("after-launch")
        checks.check(diff_count(idle_meter, desk.region_colors(after, *meter)) < 200,
                     "the meter area is repainted after the run")

        # The viewer shows it; make it the thumbnail of the first game.
        desk.key(win, "F8")
        viewer, vg = j.window("SnapShot Viewer")
        checks.check(viewer is not None, "F8 opens the snapshot viewer")
        if viewer:
            j.settle(vg, "the viewer to be painted")
            empty = waits.grab(desk)
            j.click_in(vg, 380, 15)            # first file
            desk.xdotool("key", "End")         # the newest, last in order
            j.waited(waits.changed_then_settled(desk, vg, empty, "the viewer to show the newest file"),
                     "the viewer to show the newest file")
            desk.screenshot("viewer")
            known = j.windows()
            j.click_in(vg, 168, 120, button=3)
            j.popup(known, "the viewer's menu")
            desk.screenshot("viewer-menu")
            desk.xdotool("key", "Down")
            desk.xdotool("key", "Return")      # Assign as Thumb for Selected Game
            sel, sgeo = j.window("ZTMan")
            checks.check(sel is not None, "the thumbnail assignment window opens")
            if sel:
                j.settle(sgeo, "the assignment window to be painted")
                desk.screenshot("assign-thumb")
                j.click_in(sgeo, 56, 76)       # OK with the first game selected
                box, _ = j.message_box()
                desk.screenshot("thumb-done")
                checks.check(bool(box) and j.answer(box), "' Thumb for Arcade Legends Done!' shown")
                for _ in range(3):             # CANCEL closes it
                    j.click_in(sgeo, 169, 75)
                    if waits.titled_window_gone(desk, "ZTMan", timeout=2):
                        break
                    desk.screenshot("assign-still-open")
                checks.check(waits.titled_window_gone(desk, "ZTMan", timeout=1), "CANCEL closes the assignment window")
            thumb = os.path.join(demo, "thumbs", "Arcade Legends.GiF")
            checks.check(os.path.exists(thumb), "thumbnail file 'Arcade Legends.GiF' written")
            if os.path.exists(thumb):
                data = open(thumb, "rb").read()
                checks.check(data.startswith(b"GIF89a") and data.endswith(b"\x00\x3b") and data[-140:-137] == b"\x21\xfe\x87",
                             "thumbnail is a GIF with the final 135-byte comment")
            close_window(desk.display, viewer)  # the viewer's close box
            checks.check(waits.titled_window_gone(desk, "SnapShot Viewer"), "the viewer closes with its close box")
        desk.move_to(*j.at(200, 300))
        j.settle(j.whole(), "the main window to be painted after the viewer")
        before_hover = desk.screenshot("before-new-thumb")
        before_thumb = j.thumb_area(before_hover)
        desk.move_to(*j.at(365, 51))
        desk.move_to(*j.at(367, 52))
        j.shows(j.thumb_region(), lambda c: diff_count(before_thumb, c) > 20000, "the new thumbnail of Arcade Legends")
        after_hover = desk.screenshot("new-thumb-hover")
        checks.check(diff_count(before_thumb, j.thumb_area(after_hover)) > 20000,
                     "hovering Arcade Legends shows the new thumbnail")

        # About from the drag area's menu.
        known = j.windows()
        desk.move_to(*j.at(280, 168))
        desk.xdotool("click", 3)
        j.popup(known, "the drag area's menu")
        desk.xdotool("key", "Down")
        desk.xdotool("key", "Return")
        about, ag = j.window("About...")
        checks.check(about is not None, "About opens from the drag area's menu")
        if about:
            j.settle(ag, "the About window to be painted")
            desk.screenshot("about")
            j.click_in(ag, ag[2] // 2, 156)
        checks.check(waits.titled_window_gone(desk, "About..."), "About closes with OK")

        # Scroll once, then exit with the exit spot.
        j.scrolled((522, 327), "the list to scroll down one entry")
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
            whole_before = desk.region_colors(left, *j.whole())
            desk.move_to(*j.at(200, 300))
            j.shows(j.whole(), lambda c: diff_count(whole_before, c) < 500, "the second start to look as it was left")
            again = desk.screenshot("second-start")
            whole_after = desk.region_colors(again, *j.whole())
            checks.check(diff_count(whole_before, whole_after) < 500, "second start looks as it was left")
            again_meter = desk.region_colors(again, *meter)
            desk.click(*j.at(360, 51))
            log = waits.file_holds(emu_log, "result=") or ""
            checks.check("runs_before=1" in log, "the second run found the init data of the first")
            # The launch is over (and the window enabled again) once the meter area is repainted.
            j.shows(meter, lambda c: diff_count(again_meter, c) < 200, "the second launch to end")
            desk.key(win, "alt+F4")
        stop(j.proc)
    finally:
        desk.close()
        shutil.rmtree(root, ignore_errors=True)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
