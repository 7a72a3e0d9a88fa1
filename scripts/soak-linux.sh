#!/usr/bin/env bash
# Soak test of the native Linux program: runs it for the given time in a desktop session
# of its own (Xvfb, D-Bus with the accessibility bus, openbox) while a driver moves the
# pointer, switches views, locks, copies and pins, and watches its resident memory, open
# file descriptors and X resources: soak-linux.sh [seconds] (default 600). Prints a table
# of samples and fails when they grow beyond their tolerance after the warm-up.
# ZORBINKA_NATIVE_BUILD names the build folder to use (default build/native, the native
# preset's); it is configured when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
build="$(realpath -m "${ZORBINKA_NATIVE_BUILD:-build/native}")"
scripts/install-deps.sh
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j2 --target zorbinka_linux_soak
if ! cmake --build "$build" -j2 --target zorbinka; then
    echo "soak-linux.sh: this build has no native program (target zorbinka) to soak" >&2
    case "${ZORBINKA_ALLOW_MISSING_PIECES:-}" in "" | false | 0) exit 1 ;; *) exit 77 ;; esac
fi
export ZORBINKA_PROGRAM="$build/bin/zorbinka"
bash tests/linux-e2e/run-session.sh "$build/tests/linux-e2e/zorbinka_linux_soak" "$seconds"
