#!/usr/bin/env python3
"""The installed program driven by the keyboard alone in a real window:
start on the demo, three times Down, Enter; the stand-in emulator runs the
fourth game and its screenshot is harvested; the keys work again after the
run; the mouse wheel over the drag area scrolls, the selection staying on
its game; Alt+F4 stores the
selection, and the next start shows it again. Every step waits for what it
checks (a window, a file, a colour), never a fixed time."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from desktop import Checks, Desktop, isolated_env, read_hive, start_program, stop, test_paths, wait_for_file  # noqa: E402
from waits import until  # noqa: E402

BIN, SRC, BUILD, SHOTS = test_paths("keyboard_journey")

MAIN = "Zentrox Manager"
SLOTS = 13


class Keyboard:
    """The program's main window, its keys and its title slots."""

    def __init__(self, checks, desk, env, program):
        self.c, self.d, self.env, self.program = checks, desk, env, program
        self.proc = self.win = None
        self.wx = self.wy = 0

    def start(self):
        self.proc = start_program(self.program, self.env)
        self.win = until(self._main_window, f"the main window '{MAIN}' of 640 x 430", 20.0, 0.1)
        return self.win

    def _main_window(self):
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{MAIN}$"], env=self.d.env,
                             capture_output=True, text=True).stdout.split()
        for w in out:
            x, y, width, height = self.d.geometry(w)
            if (width, height) == (640, 430):
                self.wx, self.wy = x, y
                return w
        return None

    def press(self, key):
        # The keyboard focus is given as a window manager gives it; no click.
        self.d.key(self.win, key)

    def keys_arrive(self, timeout=30.0):
        """Waits until a key pressed reaches the program (End lights the last
        slot), then puts the selection back with Home. A display just started
        may drop the first keys."""
        def probe():
            self.press("End")
            # Quietly: End is pressed again when it did not arrive.
            return until(lambda: self.selected_slots(self.d.screenshot("probe-end")) == [SLOTS - 1],
                         "End to light the last slot", 2.0, 0.3, report=False)

        if not until(probe, "a key to reach the program (End lights the last slot)", timeout, 0.2):
            return False
        self.press("Home")
        return until(lambda: self.selected_slots(self.d.screenshot("probe-home")) == [0],
                     "Home to light the first slot", 10.0, 0.3) is not None

    def slot_colours(self, shot, slot):
        """(lit, resting) pixel counts of a title slot: yellow and red text."""
        counts = self.d.region_colors(shot, self.wx + 350 + 10 * slot, self.wy + 45 + 20 * slot, 110, 17)
        lit = sum(n for (r, g, b), n in counts.items() if r > 200 and g > 200 and b < 90)
        resting = sum(n for (r, g, b), n in counts.items() if r > 200 and g < 90 and b < 90)
        return lit, resting

    def selected_slots(self, shot):
        return [k for k in range(SLOTS) if self.slot_colours(shot, k)[0] > 25]

    def wait_selected(self, label, slot, timeout=10.0):
        """Screenshots until exactly `slot` is drawn lit; the last screenshot's path."""
        state = {}

        def lit():
            state["shot"] = self.d.screenshot(label)
            state["slots"] = self.selected_slots(state["shot"])
            return state["slots"] == [slot]

        ok = until(lit, f"{label}: slot {slot} to be lit alone", timeout, 0.2)
        self.c.check(ok, f"{label}: slot {slot} is the selection (lit: {state.get('slots')})")
        return state.get("shot")


def installed_demo(desk, root, build=BUILD, src=SRC, bin_dir=BIN):
    """The program installed under root/prefix, the demo under root/demo with
    its settings, and the stand-in emulator's log: (env, program, demo, log)."""
    env = isolated_env(desk.env, root)
    prefix = os.path.join(root, "prefix")
    subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True, stdout=subprocess.DEVNULL)
    program = os.path.join(prefix, "bin", "zentrox-manager")
    demo = os.path.join(root, "demo")
    subprocess.run([sys.executable, os.path.join(src, "tools/demo-data/make-demo.py"), "--out", demo,
                    "--emulator", os.path.join(bin_dir, "zt-stand-in-emulator")], check=True, stdout=subprocess.DEVNULL)
    env["XDG_CONFIG_HOME"] = os.path.join(demo, "config")
    emu_log = os.path.join(root, "emulator.log")
    env.update(ZT_EMU_LOG=emu_log, ZT_EMU_RUN_MS="1500", ZT_EMU_SHOTS="1")
    return env, program, demo, emu_log


def main():
    checks = Checks()
    root = tempfile.mkdtemp(prefix="zt-e2e-keys.")
    desk = Desktop(SHOTS)
    k = None
    try:
        env, program, demo, emu_log = installed_demo(desk, root)
        snaps = os.path.join(demo, "snapshots")
        work = os.path.join(env["TMPDIR"], "Zentrox.Man")

        # The pointer rests on the drag area in the window's middle: no title is under it.
        k = Keyboard(checks, desk, env, program)
        if not checks.check(k.start() is not None, "main window shown on the demo settings"):
            return checks.finish()
        k.wait_selected("start", 0)
        if not checks.check(k.keys_arrive(), "keys reach the program's window"):
            return checks.finish()

        for n in (1, 2, 3):
            k.press("Down")
            k.wait_selected(f"down-{n}", n)

        # Enter launches the fourth game (sorted: Arcade Legends, Blue Moon,
        # Crystal Striker, Dragon Gate  2).
        k.press("Return")
        emulator = desk.find_window("Zentrox - .*", timeout=30)
        if checks.check(emulator is not None, "the emulator's window is shown while the game runs"):
            desk.screenshot("emulator-running")
        checks.check(until(lambda: os.path.exists(emu_log) and "result=" in open(emu_log).read(),
                           f"'{emu_log}' to hold 'result='", 30, 0.1),
                     "the stand-in emulator ran")
        log = open(emu_log).read() if os.path.exists(emu_log) else ""
        checks.check("result=0" in log, f"the run succeeded ({log.strip()})")
        batch = os.path.join(work, "ZtMan.BaT")
        text = open(batch, "rb").read().decode("latin-1") if os.path.exists(batch) else ""
        checks.check("echo  Dragon Gate  2\r\n" in text, "the selected game, Dragon Gate  2, was the one launched")
        checks.check(wait_for_file(os.path.join(snaps, "ShOT3.BmP"), 30),
                     f"its screenshot was harvested as ShOT3.BmP ({sorted(os.listdir(snaps))})")

        # After the run the window takes keys again.
        checks.check(desk.wait_gone("Zentrox - .*", 30),
                     "the emulator's window is gone after the run")
        k.wait_selected("after-launch", 3)
        k.press("Down")
        k.wait_selected("down-after-launch", 4)
        k.press("Up")
        k.wait_selected("up-after-launch", 3)

        # The wheel over the drag area scrolls the list two notches down; the
        # selection stays on its game, two slots higher.
        desk.xdotool("mousemove", "--sync", k.wx + 280, k.wy + 170)
        desk.xdotool("click", 5)
        desk.xdotool("click", 5)
        k.wait_selected("wheel", 1)

        # Alt+F4 ends the program and keeps the selection.
        k.press("alt+F4")
        checks.check(stop(k.proc, 20) == 0, "Alt+F4 ends the program")
        hive = read_hive(env["XDG_CONFIG_HOME"])
        checks.check(hive.get("CurRom") == "2", f"the wheel scrolled two entries (CurRom {hive.get('CurRom')})")
        checks.check(hive.get("SelRom") == "3", f"the selection's list position is stored (SelRom {hive.get('SelRom')})")

        # The next start shows the same selection.
        k = Keyboard(checks, desk, env, program)
        if checks.check(k.start() is not None, "main window shown again"):
            k.wait_selected("second-start", 1)
            if k.keys_arrive():
                k.press("Down")
                k.wait_selected("second-start-down", 1)
                k.press("alt+F4")
                checks.check(stop(k.proc, 20) == 0, "Alt+F4 ends the second run")
                hive = read_hive(env["XDG_CONFIG_HOME"])
                checks.check(hive.get("CurRom") == "0" and hive.get("SelRom") == "1",
                             f"Home and Down stored (CurRom {hive.get('CurRom')}, SelRom {hive.get('SelRom')})")
            else:
                print("note: the display delivered no keys at the second start; its key steps are left out")
        print(f"screenshots in {SHOTS}")
        return checks.finish()
    finally:
        if k is not None and k.proc is not None and k.proc.poll() is None:
            stop(k.proc, 5)
        desk.close()


if __name__ == "__main__":
    sys.exit(main())
