#!/usr/bin/env bash
# Extraction benchmark: a generated Neo-Geo-sized ROM set (about 45 MB in 9
# deflated members) extracted by our component (one worker, one per core),
# `bsdtar -xf` and `unzip -o -j`, first with every core, then pinned to one.
#   bench/unzip/run.sh [build folder] [repetitions]
# Needs python3, zip, bsdtar (libarchive-tools), unzip and taskset (util-linux).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build-unzip-bench}
reps=${2:-9}

for tool in python3 zip bsdtar unzip taskset cmake ninja; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 1; }
done
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZT_BUILD_TESTS=OFF >/dev/null
ninja -C "$build" zt_unzip_cli unzip_bench >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/zt-unzip-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 "$here/make_romset.py" "$work/romset.zip"

echo "== all cores =="
"$build/bin/unzip_bench" "$work/romset.zip" "$work" "$build/bin/zt_unzip_cli" "$reps"
echo
echo "== one core (taskset -c 0) =="
taskset -c 0 "$build/bin/unzip_bench" "$work/romset.zip" "$work" "$build/bin/zt_unzip_cli" "$reps"
