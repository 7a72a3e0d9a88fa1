#!/usr/bin/env bash
# Runs the demonstration on a virtual display: prints the values the program shows for
# known colours and saves PNG screenshots of its windows into the given folder
# (docs/screenshots by default, the pictures the README shows).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshots}"
scripts/install-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j2 --target zorbinka zorbinka_demo
unset DISPLAY
# shellcheck source=xvfb-env.sh
source scripts/xvfb-env.sh
export WINEPREFIX="${ZORBINKA_WINEPREFIX:-$PWD/build/wine}"
trap 'wineserver -k 2>/dev/null || true; [ -n "${ZORBINKA_XVFB_PID:-}" ] && kill "$ZORBINKA_XVFB_PID" 2>/dev/null || true' EXIT
mkdir -p "$out"
out="$(cd "$out" && pwd)"
# A Wine virtual desktop: Wine draws the windows' frames itself, as Windows does.
settings="$(mktemp --suffix=.reg)"
printf '%s\r\n' 'REGEDIT4' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Explorer]' '"Desktop"="Default"' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]' '"Default"="1600x1000"' '' >"$settings"
scripts/wine-run regedit /S "Z:${settings//\//\\}" >/dev/null 2>&1
rm -f "$settings"
wineserver -w 2>/dev/null || true
exe="$PWD/build/windows/bin/zorbinka.exe"
scripts/wine-run build/windows/bin/zorbinka_demo.exe 2>/dev/null "$(winepath -w "$exe")" "$(winepath -w "$out")"
for bmp in "$out"/*.bmp; do
    convert "$bmp" "${bmp%.bmp}.png"
    rm -f "$bmp"
done
ls "$out"
