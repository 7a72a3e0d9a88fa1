#!/usr/bin/env bash
# Builds the Windows program and starts it under Wine on your display. Without a
# display it runs a short demonstration on a virtual one instead: known colours under
# the pointer, the fields read back, and screenshots saved under build/screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j2 --target zorbinka
exe="$PWD/build/windows/bin/zorbinka.exe"
echo "Built $exe"
export ZORBINKA_WINEPREFIX="${ZORBINKA_WINEPREFIX:-$PWD/build/wine}"
if [ -n "${DISPLAY:-}" ]; then
    exec scripts/wine-run "$exe"
fi
cmake --build --preset windows -j2 --target zorbinka_demo
# shellcheck source=xvfb-env.sh
source scripts/xvfb-env.sh
export WINEPREFIX="$ZORBINKA_WINEPREFIX"
trap 'wineserver -k 2>/dev/null || true; [ -n "${ZORBINKA_XVFB_PID:-}" ] && kill "$ZORBINKA_XVFB_PID" 2>/dev/null || true' EXIT
mkdir -p build/screenshots
scripts/wine-run build/windows/bin/zorbinka_demo.exe "$(winepath -w "$exe")" "$(winepath -w "$PWD/build/screenshots")"
