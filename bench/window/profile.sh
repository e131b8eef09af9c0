#!/usr/bin/env bash
# Where an idle frame's CPU goes (perf), under a virtual X server when there is no display.
# Usage: bash bench/window/profile.sh PROGRAM [--settle 5] [--seconds 5] [--top 12]
set -euo pipefail
cd "$(dirname "$0")/../.."
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" python3 bench/window/profile.py "$@"
fi
exec python3 bench/window/profile.py "$@"
