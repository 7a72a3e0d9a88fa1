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

session_failed() {
    echo "run-gnome-session.sh: $*" >&2
    exit 1
}

if [ "${1:-}" = "--inside-bus" ]; then
    shift
    echo $$ >"$TMPDIR/inside.pid"
    pids=()
    command_pid=""
    end_session_processes() {
        [ -z "$command_pid" ] || { kill "$command_pid" 2>/dev/null; wait "$command_pid" 2>/dev/null; }
        # Last started, first ended: the portal before the compositor it talks to.
        local i
        for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null; done
        for ((i = ${#pids[@]} - 1; i >= 0; i--)); do wait "${pids[$i]}" 2>/dev/null; done
    }
    trap end_session_processes EXIT
    trap 'exit 143' TERM INT HUP

    # What a piece said before it ended goes with the one line that says which.
    died() {
        local name="$1" log="$2"
        [ -s "$log" ] && tail -n 5 "$log" | sed 's/^/    /' >&2
        session_failed "$name ended as it started"
    }
    # Polls `condition` every 50 ms while `pid` runs, for at most `seconds`.
    wait_for() {
        local name="$1" pid="$2" log="$3" seconds="$4"
        shift 4
        local tries=$((seconds * 20))
        for ((; tries > 0; tries--)); do
            "$@" >/dev/null 2>&1 && return 0
            kill -0 "$pid" 2>/dev/null || died "$name" "$log"
            sleep 0.05
        done
        session_failed "$name did not start within $seconds s"
    }
    has_owner() {
        dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
    }
    require() {
        [ -x "$1" ] || command -v "$1" >/dev/null || session_failed "no $1 (Debian: $2)"
    }
    require pipewire pipewire-bin
    require wireplumber wireplumber
    require pw-cli pipewire-bin
    require mutter mutter
    require Xwayland xwayland
    require xprop x11-utils
    require /usr/libexec/at-spi-bus-launcher at-spi2-core
    require /usr/libexec/at-spi2-registryd at-spi2-core
    require /usr/libexec/xdg-desktop-portal xdg-desktop-portal
    require /usr/libexec/xdg-desktop-portal-gnome xdg-desktop-portal-gnome

    # PipeWire first: mutter's screen casts are PipeWire streams.
    pipewire >"$TMPDIR/pipewire.log" 2>&1 &
    pipewire_pid=$!
    pids+=($pipewire_pid)
    wait_for pipewire $pipewire_pid "$TMPDIR/pipewire.log" 10 test -S "$XDG_RUNTIME_DIR/pipewire-0"
    wireplumber >"$TMPDIR/wireplumber.log" 2>&1 &
    wireplumber_pid=$!
    pids+=($wireplumber_pid)
    wait_for wireplumber $wireplumber_pid "$TMPDIR/wireplumber.log" 10 \
        bash -c 'pw-cli ls Client 2>/dev/null | grep -q WirePlumber'

    # mutter starts its one child once its Wayland socket and XWayland are set up and
    # gives it their names; the child writes them down and stays, as mutter ends the
    # session when its child ends.
    monitors=()
    for monitor in ${ZORBINKA_WAYLAND_MONITORS:-1280x800}; do
        [[ "$monitor" =~ ^[0-9]+x[0-9]+(@[0-9]+)?$ ]] || session_failed "not a monitor size: $monitor"
        monitors+=(--virtual-monitor "$monitor")
    done
    names="$TMPDIR/displays"
    mutter --headless --wayland "${monitors[@]}" -- \
        bash -c 'printf "WAYLAND_DISPLAY=%q\nDISPLAY=%q\nXAUTHORITY=%q\nmutter_child=%q\n" "$WAYLAND_DISPLAY" "$DISPLAY" "$XAUTHORITY" $$ >"$1.part" && mv "$1.part" "$1" && exec sleep infinity' \
        bash "$names" >"$TMPDIR/mutter.log" 2>&1 &
    mutter_pid=$!
    pids+=($mutter_pid)
    wait_for mutter $mutter_pid "$TMPDIR/mutter.log" 30 test -s "$names"
    # shellcheck disable=SC1090
    source "$names"
    # Ended with mutter: it outlives its parent otherwise.
    pids+=("$mutter_child")
    [ -n "${WAYLAND_DISPLAY:-}" ] || session_failed "mutter gave no Wayland display"
    [ -n "${DISPLAY:-}" ] && [ -n "${XAUTHORITY:-}" ] || session_failed "mutter started no XWayland"
    export WAYLAND_DISPLAY DISPLAY XAUTHORITY
    wait_for XWayland $mutter_pid "$TMPDIR/mutter.log" 30 bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'
    # Services D-Bus starts later (the permission store, dconf) see the same session.
    dbus-update-activation-environment WAYLAND_DISPLAY DISPLAY XAUTHORITY XDG_CURRENT_DESKTOP \
        XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME HOME XDG_DESKTOP_PORTAL_DIR ||
        session_failed "D-Bus refused the session's environment"

    # The accessibility bus and its registry, so GTK programs export their widget trees.
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$TMPDIR/at-spi.log" 2>&1 &
    launcher_pid=$!
    pids+=($launcher_pid)
    # Asked for its address only once it owns its name: asking earlier would have D-Bus
    # start a second launcher that nothing here ends.
    wait_for "the accessibility bus" $launcher_pid "$TMPDIR/at-spi.log" 20 has_owner org.a11y.Bus
    a11y_bus="$(dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress |
        sed -n 's/^ *string "\(.*\)"$/\1/p')"
    [ -n "$a11y_bus" ] || session_failed "the accessibility bus gave no address"
    /usr/libexec/at-spi2-registryd >"$TMPDIR/registryd.log" 2>&1 &
    registry_pid=$!
    pids+=($registry_pid)
    wait_for "the accessibility registry" $registry_pid "$TMPDIR/registryd.log" 20 \
        bash -c 'dbus-send --bus="$1" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.a11y.atspi.Registry | grep -q "boolean true"' \
        bash "$a11y_bus"

    # The GNOME backend first, so the portal finds it on the bus, then the portal.
    /usr/libexec/xdg-desktop-portal-gnome >"$TMPDIR/portal-gnome.log" 2>&1 &
    backend_pid=$!
    pids+=($backend_pid)
    wait_for xdg-desktop-portal-gnome $backend_pid "$TMPDIR/portal-gnome.log" 20 \
        has_owner org.freedesktop.impl.portal.desktop.gnome
    /usr/libexec/xdg-desktop-portal >"$TMPDIR/portal.log" 2>&1 &
    portal_pid=$!
    pids+=($portal_pid)
    wait_for xdg-desktop-portal $portal_pid "$TMPDIR/portal.log" 20 has_owner org.freedesktop.portal.Desktop
    # Only the GNOME backend offers the metadata cursor mode (4) on this desktop: its
    # absence means the portal picked another backend or none.
    modes="$(dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop \
        org.freedesktop.DBus.Properties.Get string:org.freedesktop.portal.ScreenCast string:AvailableCursorModes 2>&1 |
        sed -n 's/.*uint32 \([0-9]*\).*/\1/p')"
    [ -n "$modes" ] && (((modes & 4) != 0)) ||
        session_failed "the portal's ScreenCast does not come from its GNOME backend (cursor modes: ${modes:-none})"

    [ -z "${ZORBINKA_SESSION_READY_FILE:-}" ] || date +%s.%N >"$ZORBINKA_SESSION_READY_FILE"
    "$@" &
    command_pid=$!
    wait "$command_pid"
    status=$?
    command_pid=""
    exit $status
fi

session="$(mktemp -d -t zorbinka-gnome.XXXXXX)"
bus_pid=""
end_session() {
    if [ -n "$bus_pid" ]; then
        # The processes inside the bus are ended by the shell that started them.
        [ -s "$session/inside.pid" ] && kill "$(cat "$session/inside.pid")" 2>/dev/null
        wait "$bus_pid" 2>/dev/null
    fi
    rm -rf "$session"
}
trap end_session EXIT
trap 'exit 143' TERM INT HUP

command -v dbus-run-session >/dev/null || session_failed "no dbus-run-session (Debian: dbus)"
mkdir -p "$session/home" "$session/config" "$session/data" "$session/cache" "$session/runtime" \
    "$session/portals" || session_failed "cannot make the session's folders"
chmod 700 "$session/runtime"
export HOME="$session/home"
export XDG_CONFIG_HOME="$session/config"
export XDG_DATA_HOME="$session/data"
export XDG_CACHE_HOME="$session/cache"
export XDG_RUNTIME_DIR="$session/runtime"
export TMPDIR="$session"
# Set before anything starts: the portal picks its backends by it, and mutter and GTK
# read it too.
export XDG_CURRENT_DESKTOP=GNOME
export XDG_SESSION_TYPE=wayland
# The portal reads its backends from this folder: GNOME's alone, so another desktop's
# backend for the same portals is never chosen (the tests need the ScreenCast portal only).
portals=/usr/share/xdg-desktop-portal/portals
[ -f "$portals/gnome.portal" ] || session_failed "no $portals/gnome.portal (Debian: xdg-desktop-portal-gnome)"
cp "$portals/gnome.portal" "$session/portals/"
export XDG_DESKTOP_PORTAL_DIR="$session/portals"
# GTK programs started in the session export their widgets to the accessibility bus.
unset GTK_MODULES NO_AT_BRIDGE GTK_A11Y DISPLAY WAYLAND_DISPLAY XAUTHORITY DBUS_SESSION_BUS_ADDRESS \
    AT_SPI_BUS_ADDRESS GDK_BACKEND PIPEWIRE_REMOTE

dbus-run-session -- bash "$0" --inside-bus "$@" &
bus_pid=$!
wait "$bus_pid"
status=$?
bus_pid=""
exit $status
