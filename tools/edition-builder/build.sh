#!/usr/bin/env bash
# Regenerates every edition (or the ones named) in one command: installs the Debian data
# packages and tools the builder reads, only those missing, then the pinned npm packages,
# then runs the builder. Usage: bash tools/edition-builder/build.sh [europe|canada|usa ...]
set -euo pipefail
cd "$(dirname "$0")"
# what must exist -> the Debian package that brings it
needs=(
  "node:nodejs" "npm:npm" "rsvg-convert:librsvg2-bin" "montage:imagemagick" "zopflipng:zopfli" "Rscript:r-base-core"
  "/usr/share/unicode/cldr/common/subdivisions/en.xml:unicode-cldr-core"
  "/usr/lib/R/site-library/rnaturalearthdata/data/Rdata.rdb:r-cran-rnaturalearthdata"
  "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf:fonts-dejavu-core"
)
missing=()
for n in "${needs[@]}"; do
  what=${n%%:*}
  if [[ "$what" == /* ]]; then [ -e "$what" ] && continue; else command -v "$what" >/dev/null && continue; fi
  missing+=("${n#*:}")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
npm ci --no-audit --no-fund
node build.mjs "$@"
