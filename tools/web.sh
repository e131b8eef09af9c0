#!/usr/bin/env bash
# The browser build.
#   bash tools/web.sh build   builds the WebAssembly game and lays out the site in build/web/site
#   bash tools/web.sh test    builds, then runs the web checks (node and headless Chromium)
#   bash tools/web.sh serve [PORT]   builds, then serves the site on this machine's
#                             network (default port 8080) for a desktop or phone browser
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH=/usr/share/nodejs # emcc finds Debian's acorn module there
jobs=$(nproc)

build() {
  cmake --preset web >/dev/null
  cmake --build --preset web -j "$jobs"
  if [ -d build/web/site ]; then echo "site: build/web/site"; fi
}

case "${1:-build}" in
build) build ;;
test)
  build
  ctest --preset web -j "$jobs"
  ;;
serve)
  build
  port="${2:-8080}"
  echo "serving build/web/site on port $port: http://localhost:$port/ on this machine,"
  echo "or http://<this machine's address>:$port/ from a phone on the same network"
  exec python3 -m http.server "$port" --directory build/web/site
  ;;
*)
  echo "usage: bash tools/web.sh build|test|serve [PORT]" >&2
  exit 2
  ;;
esac
