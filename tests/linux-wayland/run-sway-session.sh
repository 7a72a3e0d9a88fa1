#!/usr/bin/env bash
# Runs a command in a headless sway session of its own: run-sway-session.sh COMMAND [ARGS...]
#
# The other kind of Wayland desktop the program meets: a wlroots compositor whose
# ScreenCast portal (xdg-desktop-portal-wlr) offers no "metadata" cursor mode. The session
# has its own D-Bus session bus, private runtime folder, HOME and XDG folders, PipeWire
# with WirePlumber, sway headless (software rendering, no input devices) with XWayland,
# the accessibility bus and registry, and the desktop portal with its wlroots backend.
# The command gets WAYLAND_DISPLAY, DISPLAY and SWAYSOCK. Everything started is ended by
# its ids when the command ends or the session is interrupted; the exit status is the
# command's, and a missing piece ends the session at once with one line saying which.
set -uo pipefail
session_name=run-sway-session.sh
# shellcheck source=session-pieces.sh
source "$(dirname "${BASH_SOURCE[0]}")/session-pieces.sh"

if [ "${1:-}" = "--inside-bus" ]; then
    shift
    begin_inside
    require sway sway
    require Xwayland xwayland
    require /usr/libexec/xdg-desktop-portal xdg-desktop-portal
    require /usr/libexec/xdg-desktop-portal-wlr xdg-desktop-portal-wlr

    start_pipewire

    # sway runs the config's exec once it is up; that script writes down the session's
    # names. sway refuses to run as root: then it runs as nobody, with a runtime folder of
    # its own for its sockets, while every other piece stays root and keeps the session's
    # (the program under test, root without its permission override, must reach the
    # accessibility bus there). Its Wayland socket is then named by its full path.
    sway_runtime="$XDG_RUNTIME_DIR"
    as_sway_user=()
    if [ "$(id -u)" -eq 0 ]; then
        require setpriv util-linux
        require xhost x11-xserver-utils
        as_sway_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
        sway_runtime="$TMPDIR/sway-runtime"
        mkdir -m 0700 "$sway_runtime" && chown nobody:nogroup "$sway_runtime" && chmod o+x "$TMPDIR" ||
            session_failed "cannot make a runtime folder for nobody"
    fi
    names="$sway_runtime/sway-displays"
    started="$sway_runtime/sway-started.sh"
    if [ "$(id -u)" -eq 0 ]; then
        # XWayland lets in its own user alone.
        echo 'xhost +si:localuser:root >/dev/null || exit 1' >"$started"
    fi
    cat >>"$started" <<'STARTED'
printf 'WAYLAND_DISPLAY=%q\nDISPLAY=%q\nSWAYSOCK=%q\n' "$WAYLAND_DISPLAY" "$DISPLAY" "$SWAYSOCK" >"$1.part"
mv "$1.part" "$1"
STARTED
    config="$sway_runtime/sway.config"
    cat >"$config" <<CONFIG
xwayland enable
output HEADLESS-1 resolution ${ZORBINKA_SWAY_OUTPUT:-1280x800} position 0 0
exec bash $started $names
CONFIG
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        start sway "${as_sway_user[@]}" env XDG_RUNTIME_DIR="$sway_runtime" sway --unsupported-gpu --config "$config"
    sway_pid=$started_pid
    wait_for sway $sway_pid "$TMPDIR/sway.log" 30 test -s "$names"
    # shellcheck disable=SC1090
    source "$names"
    [ -n "${WAYLAND_DISPLAY:-}" ] || session_failed "sway gave no Wayland display"
    [ "${WAYLAND_DISPLAY:0:1}" = / ] || WAYLAND_DISPLAY="$sway_runtime/$WAYLAND_DISPLAY"
    [ -n "${DISPLAY:-}" ] || session_failed "sway started no XWayland"
    export WAYLAND_DISPLAY DISPLAY SWAYSOCK
    export_to_activated_services SWAYSOCK XDG_DESKTOP_PORTAL_DIR

    start_accessibility

    start portal-wlr /usr/libexec/xdg-desktop-portal-wlr
    wait_for xdg-desktop-portal-wlr $started_pid "$TMPDIR/portal-wlr.log" 20 \
        has_owner org.freedesktop.impl.portal.desktop.wlr
    start portal /usr/libexec/xdg-desktop-portal
    wait_for xdg-desktop-portal $started_pid "$TMPDIR/portal.log" 20 has_owner org.freedesktop.portal.Desktop
    [ -n "$(portal_cursor_modes)" ] || session_failed "the portal offers no ScreenCast"

    run_command "$@"
fi

prepare_session sway
portals=/usr/share/xdg-desktop-portal/portals
[ -f "$portals/wlr.portal" ] || session_failed "no $portals/wlr.portal (Debian: xdg-desktop-portal-wlr)"
mkdir -p "$session/portals" && cp "$portals/wlr.portal" "$session/portals/" ||
    session_failed "cannot copy the wlroots portal's description"
export XDG_DESKTOP_PORTAL_DIR="$session/portals"
run_on_session_bus "$0" "$@"
