#!/usr/bin/env python3
"""A session ended by a signal ends as the exit spot ends it: SIGTERM (a
logout, `kill`) to the real program, idle and while a game runs, stores the
session's settings and removes the work folder; the running game is asked to
stop and its screenshots are filed first; a second signal while ending
changes nothing. SIGHUP and SIGINT end it the same way. Every step waits for
what it checks (a window, a file, a colour, the process's end)."""
import os
import signal
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from desktop import Checks, Desktop, demo_settings, isolated_env, read_hive, start_program, stop, test_paths  # noqa: E402
from keyboard_journey import Keyboard  # noqa: E402
from waits import until  # noqa: E402

BIN, SRC, BUILD, SHOTS = test_paths("signals")


def shots_in(folder):
    """The screenshot files of a folder found without regard to case."""
    if not os.path.isdir(os.path.dirname(folder)):
        return []
    for name in os.listdir(os.path.dirname(folder)):
        if name.lower() == os.path.basename(folder).lower():
            return sorted(os.listdir(os.path.join(os.path.dirname(folder), name)))
    return []


def ended(checks, proc, what, timeout=30):
    rc = stop(proc, timeout)
    checks.check(rc == 0, f"{what}: the program ends with 0, as the exit spot ends it (got {rc})")


def main():
    checks = Checks()
    root = tempfile.mkdtemp(prefix="zt-e2e-signals.")
    desk = Desktop(SHOTS)
    try:
        env = isolated_env(desk.env, root)
        demo = demo_settings(env, root, SRC, BIN, 20)
        program = os.path.join(BIN, "zentrox-manager")
        work = os.path.join(env["TMPDIR"], "Zentrox.Man")
        snaps = os.path.join(demo, "snapshots")

        # At the first start's welcome, before any window of the program's
        # own: it ends and stores nothing, so the next start is a first one.
        first_env = isolated_env(desk.env, os.path.join(root, "first"))
        proc = start_program(program, first_env)
        checks.check(desk.find_window("Welcome to Zentrox Manager") is not None, "the first start's welcome is shown")
        proc.send_signal(signal.SIGTERM)
        ended(checks, proc, "SIGTERM at the welcome")
        checks.check(read_hive(first_env["XDG_CONFIG_HOME"]) == {}, "no setting is stored")
        checks.check(not os.path.exists(os.path.join(first_env["TMPDIR"], "Zentrox.Man")), "no work folder is left")

        # Idle: the selection moved twice, then SIGTERM.
        k = Keyboard(checks, desk, env, program)
        if not checks.check(k.start() is not None, "main window shown on the demo settings"):
            return checks.finish()
        if not checks.check(k.keys_arrive(), "keys reach the program's window"):
            return checks.finish()
        for n in (1, 2):
            k.press("Down")
            k.wait_selected(f"idle-down-{n}", n)
        checks.check(os.path.isdir(work), "the work folder exists while the program runs")
        checks.check(read_hive(env["XDG_CONFIG_HOME"]).get("SelRom") != "2", "the selection is not stored yet")
        k.proc.send_signal(signal.SIGTERM)
        ended(checks, k.proc, "SIGTERM when idle")
        checks.check(read_hive(env["XDG_CONFIG_HOME"]).get("SelRom") == "2",
                     f"the session's selection is stored (SelRom={read_hive(env['XDG_CONFIG_HOME']).get('SelRom')})")
        checks.check(not os.path.exists(work), "the work folder is removed")

        # While a game runs: its screenshots are taken, then SIGTERM, twice.
        before = sorted(os.listdir(snaps))
        game_env = dict(env, ZT_EMU_RUN_MS="600000", ZT_EMU_SHOTS="2", ZT_EMU_SHOTS_FIRST="1")
        k = Keyboard(checks, desk, game_env, program)
        if not checks.check(k.start() is not None, "main window shown again"):
            return checks.finish()
        k.wait_selected("game-start", 2)
        k.press("Down")
        k.wait_selected("game-down", 3)
        k.press("Return")
        emulator = desk.find_window("Zentrox - .*", timeout=30)
        checks.check(emulator is not None, "the game's window is shown")
        checks.check(until(lambda: len(shots_in(os.path.join(work, "Shots"))) == 2,
                           "the game's two screenshots in the work folder", 30, 0.1) is not None,
                     f"the game took its screenshots ({shots_in(os.path.join(work, 'Shots'))})")
        desk.screenshot("game-running")
        k.proc.send_signal(signal.SIGTERM)
        k.proc.send_signal(signal.SIGTERM)
        ended(checks, k.proc, "SIGTERM twice while a game runs")
        checks.check(desk.wait_gone("Zentrox - .*", 10), "the game was asked to stop and did")
        after = sorted(os.listdir(snaps))
        checks.check(after == sorted(before + ["ShOT3.BmP", "ShOT4.BmP"]),
                     f"its screenshots are filed as ShOT3 and ShOT4 ({after})")
        checks.check(read_hive(env["XDG_CONFIG_HOME"]).get("SelRom") == "3", "the session's selection is stored")
        checks.check(not os.path.exists(work), "the work folder is removed")

        # SIGHUP and SIGINT end it the same way.
        for sig, slot in ((signal.SIGHUP, 4), (signal.SIGINT, 5)):
            k = Keyboard(checks, desk, env, program)
            if not checks.check(k.start() is not None, f"main window shown for {sig.name}"):
                return checks.finish()
            k.wait_selected(f"{sig.name}-start", slot - 1)
            k.press("Down")
            k.wait_selected(f"{sig.name}-down", slot)
            k.proc.send_signal(sig)
            ended(checks, k.proc, sig.name)
            checks.check(read_hive(env["XDG_CONFIG_HOME"]).get("SelRom") == str(slot),
                         f"{sig.name}: the session's selection is stored")
            checks.check(not os.path.exists(work), f"{sig.name}: the work folder is removed")
        return checks.finish()
    finally:
        desk.close()


if __name__ == "__main__":
    sys.exit(main())
