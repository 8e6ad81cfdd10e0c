#!/usr/bin/env python3
"""The game library in a real window: a ROM folder with a gamelist.xml that
gives the games full names (their order the reverse of the archives'), a
favourite marked with Ctrl+D, two games played, Tab twice to "Recently
played" with the last one first and selected, F1 for its details panel;
Alt+F4 stores the view and the game, `--list` shows the record, and the
next start opens on the same view. The screenshots are kept. Every step
waits for what it checks, never a fixed time."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from desktop import Checks, Desktop, read_hive, stop, test_paths  # noqa: E402
from keyboard_journey import Keyboard, installed_demo  # noqa: E402
import waits  # noqa: E402
from waits import until  # noqa: E402

BIN, SRC, BUILD, SHOTS = test_paths("library_journey")


def write_game_list(rom_dir):
    """Full names for the demo's archives, the last archive's first in title order."""
    archives = sorted((n for n in os.listdir(rom_dir) if n.lower().endswith(".zip")), key=str.lower)
    n = len(archives)
    games = "".join(f"  <game><path>./{a}</path><name>No. {n - 1 - i:03d} &amp; Sons' Game</name>"
                    f"<releasedate>{1990 + i % 10}0101T000000</releasedate><developer>Maker {i}</developer></game>\n"
                    for i, a in enumerate(archives))
    with open(os.path.join(rom_dir, "gamelist.xml"), "w", encoding="utf-8") as f:
        f.write(f'<?xml version="1.0"?>\n<gameList>\n{games}</gameList>\n')
    # In title order the last archive comes first.
    return archives[::-1]


def runs_logged(log):
    return open(log).read().count("result=") if os.path.exists(log) else 0


def details_shown(desk, k, shot):
    """The panel over the thumbnail's lower left corner: its dark ground and text."""
    counts = desk.region_colors(shot, k.wx + 62, k.wy + 300, 180, 40)
    dark = sum(n for (r, g, b), n in counts.items() if r < 60 and g < 60 and b < 60)
    return dark > 2000


def main():
    checks = Checks()
    root = tempfile.mkdtemp(prefix="zt-e2e-library.")
    desk = Desktop(SHOTS)
    k = None
    try:
        env, program, _, emu_log = installed_demo(desk, root, BUILD, SRC, BIN)
        rom_dir = read_hive(env["XDG_CONFIG_HOME"])["RomDir"]
        order = write_game_list(rom_dir)
        work = os.path.join(env["TMPDIR"], "Zentrox.Man")

        k = Keyboard(checks, desk, env, program)
        if not checks.check(k.start() is not None, "main window shown on a ROM folder with a gamelist.xml"):
            return checks.finish()
        k.wait_selected("start", 0)
        if not checks.check(k.keys_arrive(), "keys reach the program's window"):
            return checks.finish()

        # The first title becomes a favourite.
        k.press("ctrl+d")
        k.wait_selected("favourite", 0)

        # Two games played: the second title, then the third.
        for n, slot in ((1, 1), (2, 2)):
            k.press("Down")
            k.wait_selected(f"down-{n}", slot)
            k.press("Return")
            checks.check(until(lambda: runs_logged(emu_log) >= n, f"run {n} of the stand-in emulator", 40, 0.1),
                         f"game {n} ran")
            checks.check(desk.wait_gone("Zentrox - .*", 30), f"the emulator's window is gone after run {n}")
            k.wait_selected(f"after-run-{n}", slot)
        batch = os.path.join(work, "ZtMan.BaT")
        text = open(batch, "rb").read().decode("latin-1") if os.path.exists(batch) else ""
        title = order[2][:-4].replace("_", " ")
        checks.check(f"echo  {title}\r\n" in text, f"the batch file names the game by its archive ({title})")

        # Tab twice: Recently played, the last game first and still selected.
        k.press("Tab")
        k.wait_selected("favourites-view", 0)
        k.press("Tab")
        shot = k.wait_selected("recent-view", 0)
        desk.screenshot("recently-played")

        # The setup spot's menu lists the views as radio items, the one shown marked.
        known = waits.visible_windows(desk, pid=k.proc.pid)
        desk.click(k.wx + 46 + 32, k.wy + 184 + 32)
        menu = waits.new_window(desk, k.proc.pid, known, "the setup spot's menu")
        if checks.check(menu is not None, "a click on the setup spot opens its menu"):
            waits.settled(desk, desk.geometry(menu), "the menu to be painted")
            desk.screenshot("setup-menu-views")
            desk.xdotool("key", "Escape")
            checks.check(waits.windows_back_to(desk, k.proc.pid, known, "the menu to close"), "Esc closes the menu")
        k.press("F1")
        state = {}

        def panel():
            state["shot"] = desk.screenshot("details")
            return details_shown(desk, k, state["shot"])

        checks.check(until(panel, "the details panel over the thumbnail's corner", 10, 0.3),
                     f"F1 shows the details panel ({state.get('shot')})")

        k.press("alt+F4")
        checks.check(stop(k.proc, 20) == 0, "Alt+F4 ends the program")
        hive = read_hive(env["XDG_CONFIG_HOME"])
        checks.check(hive.get("View") == "Recent", f"the view is stored (View {hive.get('View')})")
        checks.check(hive.get("SelGame") == order[2], f"the selected game is stored by archive (SelGame {hive.get('SelGame')})")

        listed = subprocess.run([program, "--list"], env={k2: v for k2, v in env.items() if k2 != "DISPLAY"},
                                capture_output=True, text=True, timeout=60)
        rows = {line.split("\t")[0]: line.split("\t") for line in listed.stdout.splitlines()[1:]}
        checks.check(listed.returncode == 0 and len(rows) == len(order),
                     f"--list prints every game ({listed.stderr.strip()})")
        if len(rows) == len(order):
            checks.check(rows[order[0]][1] == "No. 000 & Sons' Game" and rows[order[0]][4] == "yes",
                         f"the first title is a favourite ({rows[order[0]]})")
            checks.check(rows[order[1]][5] == "1" and rows[order[2]][5] == "1" and rows[order[3]][5] == "0",
                         "the two games played are recorded once each")
            print(listed.stdout)

        # The next start opens on Recently played with that game selected.
        k = Keyboard(checks, desk, env, program)
        if checks.check(k.start() is not None, "main window shown again"):
            k.wait_selected("second-start", 0)
            k.press("alt+F4")
            stop(k.proc, 20)
        print(f"screenshots in {SHOTS}")
        return checks.finish()
    finally:
        if k is not None and k.proc is not None and k.proc.poll() is None:
            stop(k.proc, 5)
        desk.close()


if __name__ == "__main__":
    sys.exit(main())
