#!/usr/bin/env bash
# Builds everything and runs every test for both platforms: the native build (the
# platform-free unit tests, the Linux program's toolkit tests, its packaging, its
# end-to-end tests and a soak, each on a virtual display of its own), the native unit
# tests under the address and undefined-behaviour sanitizers, a short fuzzing run, then
# the Windows build with its unit, end-to-end and reliability tests under Wine on a
# virtual display, and a one-minute soak of the Windows program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# shellcheck source=xvfb-env.sh
source scripts/xvfb-env.sh
export ZORBINKA_WINEPREFIX="${ZORBINKA_WINEPREFIX:-$PWD/build/wine}"
export WINEPREFIX="$ZORBINKA_WINEPREFIX"
stop_wine() { WINEPREFIX="$ZORBINKA_WINEPREFIX" wineserver -k 2>/dev/null || true; }
trap 'stop_wine; [ -n "${ZORBINKA_XVFB_PID:-}" ] && kill "$ZORBINKA_XVFB_PID" 2>/dev/null || true' EXIT

echo "== Native build and tests (platform-free code and the Linux program)"
cmake --preset native >/dev/null
cmake --build --preset native -j2
ctest --preset native -j2

echo "== Native tests under AddressSanitizer and UndefinedBehaviorSanitizer"
scripts/sanitize.sh

echo "== Fuzzing, 30 s per target"
scripts/fuzz.sh "${ZORBINKA_FUZZ_SECONDS:-30}"

echo "== Windows build and tests under Wine"
cmake --preset windows >/dev/null
cmake --build --preset windows -j2
ctest --preset windows

echo "== Soak of the Windows program, ${ZORBINKA_SOAK_SECONDS:-60} s"
ZORBINKA_WINDOWS_BUILD=build/windows scripts/soak.sh "${ZORBINKA_SOAK_SECONDS:-60}"
