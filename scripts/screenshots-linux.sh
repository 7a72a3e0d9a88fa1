#!/usr/bin/env bash
# Runs the demonstration of the native Linux program in a desktop session of its own (a
# virtual display with a window manager and the accessibility bus): prints the values the
# program shows for known colours and saves PNG screenshots of its windows into the
# given folder (docs/screenshots by default, the pictures the README shows).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshots}"
scripts/install-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native -j2 --target zorbinka zorbinka_linux_demo
mkdir -p "$out"
out="$(cd "$out" && pwd)"
unset DISPLAY
ZORBINKA_PROGRAM="$PWD/build/native/bin/zorbinka" \
    bash tests/linux-e2e/run-session.sh build/native/bin/zorbinka_linux_demo "$out"
