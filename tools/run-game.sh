#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the game on the
# default edition. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
exec ./build/release/src/app/geoquiz "$@"
