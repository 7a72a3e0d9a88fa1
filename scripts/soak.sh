#!/usr/bin/env bash
# Soak test: runs the real program under Wine for the given time while a driver moves the
# pointer, switches views, locks, copies and pins, and watches the program's memory and
# object counts: soak.sh [seconds] (default 600). Prints a table of samples and fails when
# they keep growing. ZORBINKA_WINDOWS_BUILD names the Windows build folder to use
# (default build/windows, the windows preset's); it is configured when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
build="$(realpath -m "${ZORBINKA_WINDOWS_BUILD:-build/windows}")"
scripts/install-deps.sh
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j2 --target zorbinka zorbinka_soak
export WINEPREFIX="$build/tests/reliability/wine-soak"
export ZORBINKA_EXE="$build/bin/zorbinka.exe"
bash tests/reliability/run-under-wine.sh "$PWD/scripts/wine-run" "$build/tests/reliability/zorbinka_soak.exe" "$seconds"
