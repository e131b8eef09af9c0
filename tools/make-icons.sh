#!/usr/bin/env bash
# Draws the program's icon PNGs (16 to 512 px) from assets/icons/geoquiz.svg; run after
# changing the drawing. Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../assets/icons"
for size in 16 24 32 48 64 128 256 512; do
  rsvg-convert -w "$size" -h "$size" geoquiz.svg -o "geoquiz-$size.png"
done
