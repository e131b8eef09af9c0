#!/usr/bin/env bash
# Draws the program's icon PNGs (16 to 512 px) from assets/icons/geoquiz.svg; run after
# changing the drawing. Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../assets/icons"
for size in 16 24 32 48 64 128 256 512; do
  rsvg-convert -w "$size" -h "$size" geoquiz.svg -o "geoquiz-$size.png"
done

# The web app's icons (src/platform/web/page/icons): 32 (the tab), 192 and 512 px, and a maskable
# 512 px one, the drawing shrunk into the middle of a full square of sky where a
# launcher's mask cannot cut it.
web=../../src/platform/web/page/icons
rsvg-convert -w 192 -h 192 geoquiz.svg -o "$web/icon-192.png"
cp geoquiz-512.png "$web/icon-512.png"
sed -e 's#<rect x="16" y="16" width="480" height="480" rx="104" fill="url(\#sky)"/>#<rect width="512" height="512" fill="url(\#sky)"/><g transform="translate(71.68 71.68) scale(0.72)">#' \
    -e 's#</svg>#</g></svg>#' geoquiz.svg | rsvg-convert -w 512 -h 512 -o "$web/icon-maskable-512.png"
rsvg-convert -w 32 -h 32 geoquiz.svg -o "$web/icon-32.png"
