#!/usr/bin/env bash
# Builds the program and starts it on your display: the native Linux program, or with
# --windows the Windows program under Wine. Without a display it runs a short
# demonstration on a virtual display instead: known colours under the pointer, the
# values read back, and screenshots saved in build/screenshots.
#
#   scripts/run.sh [--windows]
set -euo pipefail
cd "$(dirname "$0")/.."
platform=linux
case "${1:-}" in
--windows) platform=windows ;;
"") ;;
*)
    echo "usage: scripts/run.sh [--windows]" >&2
    exit 2
    ;;
esac
scripts/install-deps.sh

if [ "$platform" = windows ]; then
    cmake --preset windows >/dev/null
    cmake --build --preset windows -j2 --target zorbinka
    exe="$PWD/build/windows/bin/zorbinka.exe"
    echo "Built $exe"
    export ZORBINKA_WINEPREFIX="${ZORBINKA_WINEPREFIX:-$PWD/build/wine}"
    if [ -n "${DISPLAY:-}" ]; then
        exec scripts/wine-run "$exe"
    fi
    exec scripts/screenshots.sh build/screenshots
fi

cmake --preset native >/dev/null
cmake --build --preset native -j2 --target zorbinka
exe="$PWD/build/native/bin/zorbinka"
echo "Built $exe"
if [ -n "${DISPLAY:-}" ]; then
    exec "$exe"
fi
exec scripts/screenshots-linux.sh build/screenshots
