#!/usr/bin/env bash
# The browser build.
#   bash tools/web.sh build   builds the WebAssembly game and lays out the site in build/web/site
#   bash tools/web.sh test    builds, then runs the web checks (node and headless Chromium)
#   bash tools/web.sh serve [PORT]   builds, then serves the site on this machine's
#                             network (default port 8080) for a desktop or phone browser
#   bash tools/web.sh screens builds, runs the browser test, copies its screenshots to
#                             docs/screens/web-*.png
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH=/usr/share/nodejs # emcc finds Debian's acorn module there
jobs=${GEOQUIZ_JOBS:-$(nproc)} # GEOQUIZ_JOBS caps the parallel jobs on a shared machine

build() {
  cmake --preset web >/dev/null
  cmake --build --preset web -j "$jobs"
  if [ -d build/web/site ]; then echo "site: build/web/site"; fi
}

# playwright-core drives the installed Chromium; it downloads no browser.
browser_tools() {
  if [ ! -d tests/web/browser/node_modules/playwright-core ]; then
    (cd tests/web/browser && npm ci --no-audit --no-fund --loglevel=error)
  fi
}

case "${1:-build}" in
build) build ;;
test)
  build
  browser_tools
  ctest --preset web -j "$jobs"
  ;;
screens)
  build
  browser_tools
  ctest --preset web -R web_browser
  cp build/web/screens/web-phone.png build/web/screens/web-tablet.png docs/screens/
  echo "docs/screens/web-phone.png, docs/screens/web-tablet.png; figures in build/web/figures.json"
  ;;
serve)
  build
  port="${2:-8080}"
  echo "the service worker (offline copy) works on localhost; a phone on the network plays"
  echo "the game at http://<this machine's address>:$port/ but gets no offline copy over http"
  exec node tests/web/browser/server.mjs build/web/site "$port" 0.0.0.0
  ;;
*)
  echo "usage: bash tools/web.sh build|test|screens|serve [PORT]" >&2
  exit 2
  ;;
esac
