#!/usr/bin/env bash
# Installs what is missing, builds the debug and the sanitizer presets and runs every
# test through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc)
for preset in dev asan; do
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  if [ "$preset" = asan ]; then
    # Tests labelled gl draw through Mesa, whose driver leaks past exit.
    ctest --preset "$preset" -j "$jobs" -LE gl
    ASAN_OPTIONS=detect_leaks=0 ctest --preset "$preset" -j "$jobs" -L gl
  else
    ctest --preset "$preset" -j "$jobs"
  fi
done
