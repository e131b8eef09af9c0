#!/usr/bin/env bash
# Installs what is missing, builds the debug and the sanitizer presets and runs every
# test through ctest, then builds the browser version and runs its checks.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
# GEOQUIZ_JOBS caps the parallel jobs on a shared machine.
jobs=${GEOQUIZ_JOBS:-$(nproc)}
for preset in dev asan; do
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  # The asan preset itself turns leak detection off for the tests that draw through Mesa.
  ctest --preset "$preset" -j "$jobs"
done
bash tools/web.sh test
