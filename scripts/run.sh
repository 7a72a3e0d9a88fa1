#!/usr/bin/env bash
# Builds the Windows program and starts it under Wine on your display. Without a
# display it runs a short demonstration on a virtual one instead: known colours under
# the pointer, the values read back, and screenshots saved in build/screenshots.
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
exec scripts/screenshots.sh build/screenshots
