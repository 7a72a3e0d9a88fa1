#!/usr/bin/env bash
# Runs a reliability program under Wine: run-under-wine.sh EMULATOR PROGRAM [ARGS...]
# WINEPREFIX names the run's own prefix. An X display is started when none is set.
# Wine draws the window frames itself (no window manager runs) at 96 dpi, and leaves the
# windows unmanaged: otherwise it waits two seconds for the absent window manager each time
# a window is hidden, so every switch of views would take two seconds.
set -uo pipefail
emulator="$1"
shift
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=/dev/null
source "$here/../../scripts/xvfb-env.sh"
export WINEPREFIX
"$emulator" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
"$emulator" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
"$emulator" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
# System metrics are fixed when the prefix's server starts: begin afresh.
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
"$emulator" "$@"
status=$?
# The prefix's desktop belongs to this run's display: end it with the run.
wineserver -k 2>/dev/null
exit $status
