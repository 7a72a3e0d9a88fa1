#!/usr/bin/env bash
# Runs a command in a headless GNOME Wayland session of its own:
#     run-gnome-session.sh COMMAND [ARGS...]
#
# The session has its own D-Bus session bus, a private XDG_RUNTIME_DIR and HOME with XDG
# folders, PipeWire with WirePlumber, mutter as a headless Wayland compositor with
# XWayland (no GPU needed) on virtual monitors, the accessibility bus and registry, and
# the desktop portal with its GNOME backend. ZORBINKA_WAYLAND_MONITORS lists the virtual
# monitors, left to right: "1280x800" (the default) or "1280x800 1024x768" for two.
#
# The command gets WAYLAND_DISPLAY, DISPLAY (XWayland's, which is not always :0) and
# XAUTHORITY; so do the services D-Bus starts for it. Everything the session started is
# ended by its ids when the command ends or the session is interrupted, and the
# temporary folders are removed; the exit status is the command's. A piece that is
# missing or dies as it starts ends the session at once with one line saying which.
set -uo pipefail
session_name=run-gnome-session.sh
# shellcheck source=session-pieces.sh
source "$(dirname "${BASH_SOURCE[0]}")/session-pieces.sh"

if [ "${1:-}" = "--inside-bus" ]; then
    shift
    begin_inside
    require mutter mutter
    require Xwayland xwayland
    require xprop x11-utils
    require /usr/libexec/xdg-desktop-portal xdg-desktop-portal
    require /usr/libexec/xdg-desktop-portal-gnome xdg-desktop-portal-gnome

    start_pipewire

    # mutter starts its one child once its Wayland socket and XWayland are set up and
    # gives it their names; the child writes them down and stays, as mutter ends the
    # session when its child ends.
    monitors=()
    for monitor in ${ZORBINKA_WAYLAND_MONITORS:-1280x800}; do
        [[ "$monitor" =~ ^[0-9]+x[0-9]+(@[0-9]+)?$ ]] || session_failed "not a monitor size: $monitor"
        monitors+=(--virtual-monitor "$monitor")
    done
    names="$TMPDIR/displays"
    # Without the default plugin's map animation, a window is where it is drawn as soon as
    # it is shown: pointer positions in a window just mapped come out right.
    MUTTER_DEBUG_DISABLE_ANIMATIONS=1 start mutter mutter --headless --wayland "${monitors[@]}" -- \
        bash -c 'printf "WAYLAND_DISPLAY=%q\nDISPLAY=%q\nXAUTHORITY=%q\nmutter_child=%q\n" "$WAYLAND_DISPLAY" "$DISPLAY" "$XAUTHORITY" $$ >"$1.part" && mv "$1.part" "$1" && exec sleep infinity' \
        bash "$names"
    mutter_pid=$started_pid
    wait_for mutter $mutter_pid "$TMPDIR/mutter.log" 30 test -s "$names"
    # shellcheck disable=SC1090
    source "$names"
    # Ended with mutter: it outlives its parent otherwise.
    pids+=("$mutter_child")
    [ -n "${WAYLAND_DISPLAY:-}" ] || session_failed "mutter gave no Wayland display"
    [ -n "${DISPLAY:-}" ] && [ -n "${XAUTHORITY:-}" ] || session_failed "mutter started no XWayland"
    export WAYLAND_DISPLAY DISPLAY XAUTHORITY
    wait_for XWayland $mutter_pid "$TMPDIR/mutter.log" 30 \
        bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
    export_to_activated_services XAUTHORITY XDG_DESKTOP_PORTAL_DIR

    start_accessibility

    # The GNOME backend first, so the portal finds it on the bus, then the portal.
    start portal-gnome /usr/libexec/xdg-desktop-portal-gnome
    wait_for xdg-desktop-portal-gnome $started_pid "$TMPDIR/portal-gnome.log" 20 \
        has_owner org.freedesktop.impl.portal.desktop.gnome
    start portal /usr/libexec/xdg-desktop-portal
    wait_for xdg-desktop-portal $started_pid "$TMPDIR/portal.log" 20 has_owner org.freedesktop.portal.Desktop
    # Only the GNOME backend offers the metadata cursor mode (4) here: without it the
    # portal picked another backend or none.
    modes="$(portal_cursor_modes)"
    [ -n "$modes" ] && (((modes & 4) != 0)) ||
        session_failed "the portal's ScreenCast does not come from its GNOME backend (cursor modes: ${modes:-none})"

    run_command "$@"
fi

prepare_session GNOME
# The portal reads its backends from this folder: GNOME's alone, so another desktop's
# backend for the same portals is never chosen (the tests need the ScreenCast portal only).
portals=/usr/share/xdg-desktop-portal/portals
[ -f "$portals/gnome.portal" ] || session_failed "no $portals/gnome.portal (Debian: xdg-desktop-portal-gnome)"
mkdir -p "$session/portals" && cp "$portals/gnome.portal" "$session/portals/" ||
    session_failed "cannot copy the GNOME portal's description"
export XDG_DESKTOP_PORTAL_DIR="$session/portals"
run_on_session_bus "$0" "$@"
