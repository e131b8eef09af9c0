#!/usr/bin/env bash
# The hitch benchmark under a virtual X server: frame times through menu changes.
# Usage: bash bench/window/hitches.sh [--build build/release [--build OTHER]] [--runs 1]
set -euo pipefail
cd "$(dirname "$0")/../.."
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" python3 bench/window/hitches.py "$@"
fi
exec python3 bench/window/hitches.py "$@"
