#!/usr/bin/env bash
# Renders the icon's PNG sizes for the hicolor theme from zentrox-manager.svg.
# The PNGs are kept in the tree, so the build needs no SVG renderer; run this
# (it needs rsvg-convert, Debian package librsvg2-bin) after changing the SVG.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
for n in 16 22 24 32 48 64 128 256; do
  mkdir -p "$here/hicolor/${n}x${n}"
  rsvg-convert -w "$n" -h "$n" -o "$here/hicolor/${n}x${n}/zentrox-manager.png" "$here/zentrox-manager.svg"
done
