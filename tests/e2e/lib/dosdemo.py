"""The demo set-up with the DOS stand-in emulator, for the end-to-end tests
and the benchmarks that run the program with DOSBox under Xvfb."""
import os
import shutil
import subprocess
import sys

from desktop import isolated_env

MAIN = "Zentrox Manager"


def dos_demo(desk, root, src, bin_dir, games, run_ms):
    """The environment of a program run on a DOS demo under `root`, and the demo folder.

    DOSBox runs in a window without sound; the DOS stand-in stays `run_ms`
    milliseconds (or until a key) and logs to EMU.LOG in the work folder."""
    env = isolated_env(desk.env, root)
    env["SDL_AUDIODRIVER"] = "dummy"
    demo = os.path.join(root, "demo")
    subprocess.run([sys.executable, os.path.join(src, "tools/demo-data/make-demo.py"), "--out", demo,
                    "--emulator", os.path.join(bin_dir, "zentrox-dos.exe"), "--games", str(games)],
                   check=True, stdout=subprocess.DEVNULL)
    shutil.rmtree(env["XDG_CONFIG_HOME"])
    shutil.copytree(os.path.join(demo, "config"), env["XDG_CONFIG_HOME"])
    # After the demo's own DOSBox settings (a window): how long the DOS program stays, and its log.
    with open(os.path.join(env["XDG_CONFIG_HOME"], "zentrox-manager", "dosbox.conf"), "a") as f:
        f.write(f"[autoexec]\nSET ZT_EMU_RUN_MS={run_ms}\nSET ZT_EMU_LOG=C:\\EMU.LOG\n")
    return env, demo


def work_folder(env):
    return os.path.join(env["TMPDIR"], "Zentrox.Man")


def start_program(bin_dir, env):
    return subprocess.Popen([os.path.join(bin_dir, "zentrox-manager")], env=env, cwd=env["HOME"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def find_windows(desk, pattern):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern], env=desk.env,
                          capture_output=True, text=True).stdout.split()


def main_window(desk):
    """The main window and its position, or None."""
    for w in find_windows(desk, f"^{MAIN}$"):
        x, y, width, height = desk.geometry(w)
        if (width, height) == (640, 430):
            return w, x, y
    return None
