#!/usr/bin/env bash
# Builds the browser version into build/web: the C libraries for the browser (once), the game
# compiled with Emscripten, the compiled art, music and fonts of a native build packed beside it
# (ASSETS, default build/release/assets), and the browser test's npm packages (once).
#     tools/web/build.sh [ASSETS]
set -euo pipefail
cd "$(dirname "$0")/../.."
assets="$(cd "${1:-build/release/assets}" && pwd)"
[[ -f "$assets/library.json" ]] || { echo "no compiled art in $assets (build a native preset first)" >&2; exit 1; }
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
tools/web/build-deps.sh
cmake --preset web -DZORVINE_WEB_ASSETS="$assets" >/dev/null
cmake --build --preset web
if ! command -v npm >/dev/null; then
  sudo=()
  [[ "$(id -u)" -ne 0 ]] && sudo=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends npm
fi
if [[ ! -d tests/web/node_modules/playwright-core ]]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
