#!/usr/bin/env bash
# Runs a command in a desktop session of its own: run-session.sh COMMAND [ARGS...]
#
# The session has its own X display (Xvfb, 1600x1000x24 or the screen that
# ZORBINKA_SESSION_SCREEN gives, such as 1600x1000x16, on a free display number), its
# own D-Bus session bus with the accessibility bus and registry on it (so GTK programs
# export their widget tree over AT-SPI), openbox as the window manager (keep-above,
# focus and the active window follow the usual desktop rules; none when
# ZORBINKA_SESSION_WINDOW_MANAGER is "none"), and a temporary HOME
# with XDG folders inside it. Everything the session started is ended and the temporary
# folders are removed when the command ends; its exit status is the command's.
set -uo pipefail

if [ "${1:-}" = "--inside-bus" ]; then
    shift
    # Inside the session bus: the accessibility bus, its registry and the window manager.
    pids=()
    end_session_processes() {
        for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
        for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
    }
    trap end_session_processes EXIT
    trap 'exit 143' TERM INT
    # A session without its accessibility bus or window manager cannot give the tests what
    # they read: it ends at once with the reason instead of letting every case time out.
    session_failed() {
        echo "run-session.sh: $*" >&2
        exit 1
    }
    start_first() {
        local program
        for program in "$@"; do
            if [ -x "$program" ]; then
                "$program" "${arguments[@]}" >/dev/null 2>&1 &
                pids+=($!)
                return 0
            fi
        done
        return 1
    }
    arguments=(--launch-immediately)
    start_first /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher ||
        session_failed "no at-spi-bus-launcher (Debian: at-spi2-core)"
    bus_ready=false
    for _ in $(seq 1 400); do
        if dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
            >/dev/null 2>&1; then
            bus_ready=true
            break
        fi
        sleep 0.05
    done
    $bus_ready || session_failed "the accessibility bus did not start within 20 s"
    arguments=()
    start_first /usr/libexec/at-spi2-registryd /usr/lib/at-spi2-core/at-spi2-registryd ||
        session_failed "no at-spi2-registryd (Debian: at-spi2-core)"
    # Each piece is waited for while it runs (a loaded machine may take seconds) until
    # its check holds, and given up on at once when it has ended, with what it said.
    await_piece() {
        local name="$1" pid="$2" log="$3"
        shift 3
        for _ in $(seq 1 600); do
            "$@" && return 0
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.05
        done
        cat "$log" >&2
        session_failed "$name did not start"
    }
    # New windows go to the free space at the top left, away from the tests' colour board.
    # ZORBINKA_SESSION_WINDOW_MANAGER=none leaves the session without a window manager.
    if [ "${ZORBINKA_SESSION_WINDOW_MANAGER:-openbox}" != none ]; then
        command -v openbox >/dev/null || session_failed "no openbox (Debian: openbox)"
        sed 's|<center>yes</center>|<center>no</center>|' /etc/xdg/openbox/rc.xml >"$XDG_CONFIG_HOME/openbox-rc.xml"
        openbox --sm-disable --config-file "$XDG_CONFIG_HOME/openbox-rc.xml" >"$TMPDIR/openbox.log" 2>&1 &
        openbox_pid=$!
        pids+=($openbox_pid)
        wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
        await_piece "the window manager (openbox)" "$openbox_pid" "$TMPDIR/openbox.log" wm_running
    fi
    # A compositing manager when ZORBINKA_SESSION_COMPOSITOR names one (xcompmgr, picom):
    # windows are then drawn off screen and the compositor paints the screen.
    if [ -n "${ZORBINKA_SESSION_COMPOSITOR:-}" ]; then
        command -v "$ZORBINKA_SESSION_COMPOSITOR" >/dev/null ||
            session_failed "no $ZORBINKA_SESSION_COMPOSITOR (Debian: $ZORBINKA_SESSION_COMPOSITOR)"
        compositor_args=()
        [ "$ZORBINKA_SESSION_COMPOSITOR" != picom ] || compositor_args=(--backend xrender --no-vsync)
        "$ZORBINKA_SESSION_COMPOSITOR" "${compositor_args[@]}" >"$TMPDIR/compositor.log" 2>&1 &
        compositor_pid=$!
        pids+=($compositor_pid)
        # Compositing managers own the screen's _NET_WM_CM_S0 selection once they paint.
        cm_owned() {
            python3 -c 'import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
d = ctypes.c_void_p(x.XOpenDisplay(None))
x.XInternAtom.restype = ctypes.c_ulong
atom = x.XInternAtom(d, b"_NET_WM_CM_S0", 0)
x.XGetSelectionOwner.restype = ctypes.c_ulong
sys.exit(0 if x.XGetSelectionOwner(d, ctypes.c_ulong(atom)) else 1)' 2>/dev/null
        }
        await_piece "the compositing manager ($ZORBINKA_SESSION_COMPOSITOR)" "$compositor_pid" \
            "$TMPDIR/compositor.log" cm_owned
    fi
    "$@"
    exit $?
fi

session="$(mktemp -d -t zorbinka-session.XXXXXX)"
xvfb_pid=""
end_session() {
    [ -z "$xvfb_pid" ] || { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
    rm -rf "$session"
}
trap end_session EXIT
# Ended from outside (a test timeout), the session is still taken down.
trap 'exit 143' TERM INT

# Xvfb picks a free display number itself and writes it to the given descriptor. It never
# resets: a server that resets whenever its last client leaves (a probe of the session's
# start) refuses the window manager that connects in that moment.
# ZORBINKA_SESSION_XVFB_ARGS adds arguments, such as "-extension DAMAGE".
# shellcheck disable=SC2086
Xvfb -displayfd 3 -screen 0 "${ZORBINKA_SESSION_SCREEN:-1600x1000x24}" -nolisten tcp -noreset \
    ${ZORBINKA_SESSION_XVFB_ARGS:-} 3>"$session/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
    [ -s "$session/display" ] && break
    sleep 0.05
done
if [ ! -s "$session/display" ]; then
    echo "run-session.sh: Xvfb did not start" >&2
    exit 1
fi

mkdir -p "$session/home" "$session/config" "$session/data" "$session/cache" "$session/runtime"
chmod 700 "$session/runtime"
export DISPLAY=":$(head -n1 "$session/display")"
export HOME="$session/home"
export XDG_CONFIG_HOME="$session/config"
export XDG_DATA_HOME="$session/data"
export XDG_CACHE_HOME="$session/cache"
export XDG_RUNTIME_DIR="$session/runtime"
export TMPDIR="$session"
# For a benchmark that counts the X server's processor time beside a program's.
export ZORBINKA_SESSION_SERVER_PID="$xvfb_pid"
# GTK programs started in the session export their widgets to the accessibility bus.
unset GTK_MODULES NO_AT_BRIDGE GTK_A11Y WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
export GDK_BACKEND=x11
# An X11 session, whatever the login these scripts run from: the program reads a Wayland
# session's type as a sign to read through the portal.
export XDG_SESSION_TYPE=x11

dbus-run-session -- bash "$0" --inside-bus "$@"
