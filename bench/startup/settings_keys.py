#!/usr/bin/env python3
"""Start-up against the size of the settings file: the program started on a
settings file that holds, besides its own key, N keys of other programs
(--form keys) or N more values in its own key (--form values), against the
same program on its own key alone, alternated run by run.

Prints, for each N, the median time from process start to the first paint,
the median extra time over the plain file of the same round, that extra per
1,000 keys (constant when the start-up is linear in the keys), and the ratio
to the plain file's run beside it as min / median / max.

  bench/startup/settings_keys.py [--build build] [--runs 11] [--form keys|values]
                                 [--counts 1000,3000,10000,30000,100000] [--platform offscreen|xcb]
"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "common"))
from preset import preset_program  # noqa: E402
from run import one_run  # noqa: E402

OWN_KEY = "[HKEY_CURRENT_USER\\Software\\K.V.B.\\Zentrox Manager]\n"


def settings_text(plain, count, form):
    """The plain settings file with `count` keys of other programs, or values, added."""
    if form == "values":
        extra = "".join(f'"Other{i}"="value {i}"\n' for i in range(count))
        return plain.replace(OWN_KEY, OWN_KEY + extra)
    extra = "".join(f'[HKEY_CURRENT_USER\\Software\\Vendor{i % 97}\\Program {i}]\n"Value"="{i}"\n\n'
                    for i in range(count))
    return plain + "\n" + extra


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(HERE, "..", "..", "build"))
    ap.add_argument("--runs", type=int, default=11)
    ap.add_argument("--form", choices=("keys", "values"), default="keys")
    ap.add_argument("--counts", default="1000,3000,10000,30000,100000")
    ap.add_argument("--platform", default="offscreen", help="offscreen, or xcb (on $DISPLAY)")
    args = ap.parse_args()
    counts = [int(c) for c in args.counts.split(",")]
    program = os.path.join(os.path.abspath(args.build), "bin", "zentrox-manager")

    work = tempfile.mkdtemp(prefix="zt-bench-settings.")
    try:
        for d in ("home", "cache", "tmp"):
            os.makedirs(os.path.join(work, d))
        config = os.path.join(work, "config")
        preset_program(work, config, 200)
        hive = os.path.join(config, "zentrox-manager", "registry.reg")
        with open(hive) as f:
            plain = f.read()
        texts = {0: plain}
        texts.update({n: settings_text(plain, n, args.form) for n in counts})
        env = dict(os.environ, QT_QPA_PLATFORM=args.platform, HOME=os.path.join(work, "home"),
                   XDG_CONFIG_HOME=config, XDG_CACHE_HOME=os.path.join(work, "cache"),
                   TMPDIR=os.path.join(work, "tmp"))

        def run(n):
            # Each start reads the file as written, whatever the run before stored.
            with open(hive, "w") as f:
                f.write(texts[n])
            os.utime(hive, (1_000_000_000, 1_000_000_000))
            return one_run([program], env, work)[0]

        for n in [0] + counts:  # warm the caches once
            run(n)
        times = {n: [] for n in [0] + counts}
        for _ in range(args.runs):
            for n in [0] + counts:
                times[n].append(run(n))
        base = statistics.median(times[0])
        print(f"start-up to window shown against the settings file ({args.form} added), "
              f"{args.runs} runs each, platform {args.platform}")
        print(f"plain file ({len(plain)} bytes): median {base * 1000:.1f} ms")
        print(f"{'added':>8}{'file':>10}{'median':>11}{'extra':>10}{'per 1,000':>11}   ratio to the plain run beside it")
        for n in counts:
            extras = [t - b for t, b in zip(times[n], times[0])]
            ratios = [t / b for t, b in zip(times[n], times[0])]
            extra = statistics.median(extras)
            print(f"{n:>8}{len(texts[n]) / 1e6:>8.1f}MB{statistics.median(times[n]) * 1000:>8.1f} ms"
                  f"{extra * 1000:>7.1f} ms{extra * 1000 / (n / 1000):>8.2f} ms"
                  f"   {min(ratios):.2f} / {statistics.median(ratios):.2f} / {max(ratios):.2f}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
