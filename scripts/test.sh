#!/usr/bin/env bash
# Builds everything and runs every test: the native tests, then the Windows build with
# its unit tests and end-to-end tests under Wine on a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# shellcheck source=xvfb-env.sh
source scripts/xvfb-env.sh
export ZORBINKA_WINEPREFIX="${ZORBINKA_WINEPREFIX:-$PWD/build/wine}"
export WINEPREFIX="$ZORBINKA_WINEPREFIX"
stop_wine() { WINEPREFIX="$ZORBINKA_WINEPREFIX" wineserver -k 2>/dev/null || true; }
trap 'stop_wine; [ -n "${ZORBINKA_XVFB_PID:-}" ] && kill "$ZORBINKA_XVFB_PID" 2>/dev/null || true' EXIT

echo "== Native build and tests"
cmake --preset native >/dev/null
cmake --build --preset native -j2
ctest --preset native -j2

echo "== Windows build and tests under Wine"
cmake --preset windows >/dev/null
cmake --build --preset windows -j2
ctest --preset windows
