#!/usr/bin/env bash
# Builds the native unit tests with the address and undefined-behaviour sanitizers (the
# "sanitize" preset, build/sanitize) and runs them; the first report stops the test run.
# The unit tests cover the platform-free code and the GTK toolkit; the Linux program's
# end-to-end tests, soak and packaging run in the native build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Test discovery runs the test programs while building: the same options apply there.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j2
ctest --preset sanitize -j2 -E '^(zorbinka_linux_e2e|zorbinka_linux_soak|zorbinka_linux_wayland_.*|packaging_.*)$'
