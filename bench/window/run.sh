#!/usr/bin/env bash
# The window benchmark under a virtual X server: the game beside an empty GLES2 window.
# Usage: bash bench/window/run.sh [--build build/release] [--runs 5] [--idle 10]
set -euo pipefail
cd "$(dirname "$0")/../.."
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" python3 bench/window/bench_window.py "$@"
fi
exec python3 bench/window/bench_window.py "$@"
