#!/usr/bin/env bash
# Redraws the default skin pictures and the thumbnail mask into resources/.
# Usage: tools/skin-art/regenerate.sh [build-folder] [preview-folder]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
cmake -S "$here" -B "$build" -G Ninja >/dev/null
ninja -C "$build" zt_skin_art
args=("$here/resources")
if [ $# -ge 2 ]; then args+=(--preview "$2"); fi
QT_QPA_PLATFORM=offscreen "$build/bin/zt_skin_art" "${args[@]}"
