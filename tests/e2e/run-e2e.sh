#!/usr/bin/env bash
# Runs the end-to-end test program under Wine: run-e2e.sh EMULATOR TEST-PROGRAM [ARGS...]
# WINEPREFIX names the run's own prefix. The run starts an X display of its own, so no
# other program moves its pointer or takes its keys.
# The run's windows live in a Wine virtual desktop: Wine alone decides which window is
# active and draws every frame (so the close box is there to click), with no window
# manager or X focus event to race the test's input. ZORBINKA_E2E_DPI, when set,
# becomes the prefix's DPI before the run.
set -uo pipefail
emulator="$1"
shift
here="$(cd "$(dirname "$0")" && pwd)"
unset DISPLAY
# shellcheck source=/dev/null
source "$here/../../scripts/xvfb-env.sh"
export WINEPREFIX
# A run that was cut short may have left the prefix's server tied to its dead display.
wineserver -k 2>/dev/null
settings="$(mktemp --suffix=.reg)"
trap 'rm -f "$settings"; [ -z "${ZORBINKA_XVFB_PID:-}" ] || kill "$ZORBINKA_XVFB_PID" 2>/dev/null || true' EXIT
printf '%s\r\n' 'REGEDIT4' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Explorer]' '"Desktop"="Default"' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]' '"Default"="1600x1000"' '' \
    '[HKEY_CURRENT_USER\Control Panel\Desktop]' \
    "\"LogPixels\"=dword:$(printf '%08x' "${ZORBINKA_E2E_DPI:-96}")" '' >"$settings"
"$emulator" regedit /S "Z:${settings//\//\\}" >/dev/null 2>&1
# System metrics are fixed when the prefix's server starts: let it end, saving the
# settings, so the run begins afresh with them.
wineserver -w 2>/dev/null
"$emulator" "$@"
status=$?
# The prefix's desktop belongs to this run's display: end it with the run.
wineserver -k 2>/dev/null
exit $status
