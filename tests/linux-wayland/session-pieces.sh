# The pieces both Wayland sessions are made of (sourced by run-gnome-session.sh and
# run-sway-session.sh, which set `session_name` first). Each session runs in two shells:
# the outer one makes the folders and the D-Bus session bus, the inner one, on that bus,
# starts the session's processes, runs the command and ends them again by their ids.

session_failed() {
    echo "$session_name: $*" >&2
    exit 1
}

# A program the session needs and cannot find. It ends the session with status 1; where
# missing pieces are allowed (ZORBINKA_ALLOW_MISSING_PIECES), a test runner that reports
# them as skipped sets ZORBINKA_SESSION_MISSING_STATUS (77).
require() {
    [ -x "$1" ] || command -v "$1" >/dev/null && return 0
    echo "$session_name: no $1 (Debian: $2)" >&2
    case "${ZORBINKA_ALLOW_MISSING_PIECES:-}" in
    "" | false | 0) exit 1 ;;
    *) exit "${ZORBINKA_SESSION_MISSING_STATUS:-1}" ;;
    esac
}

# --- The outer shell --------------------------------------------------------------------

# A temporary HOME, XDG folders and a private runtime folder (mode 0700), all removed at
# the end; `desktop` is XDG_CURRENT_DESKTOP, set before anything starts.
prepare_session() {
    local desktop="$1"
    command -v dbus-run-session >/dev/null || session_failed "no dbus-run-session (Debian: dbus)"
    session="$(mktemp -d -t zorbinka-wayland.XXXXXX)" || session_failed "cannot make a temporary folder"
    bus_pid=""
    trap end_outer_session EXIT
    trap 'exit 143' TERM INT HUP
    mkdir -p "$session/home" "$session/config" "$session/data" "$session/cache" "$session/runtime" ||
        session_failed "cannot make the session's folders"
    chmod 700 "$session/runtime"
    export HOME="$session/home"
    export XDG_CONFIG_HOME="$session/config"
    export XDG_DATA_HOME="$session/data"
    export XDG_CACHE_HOME="$session/cache"
    export XDG_RUNTIME_DIR="$session/runtime"
    export TMPDIR="$session"
    export XDG_CURRENT_DESKTOP="$desktop"
    export XDG_SESSION_TYPE=wayland
    # GTK programs started in the session export their widgets to the accessibility bus.
    unset GTK_MODULES NO_AT_BRIDGE GTK_A11Y DISPLAY WAYLAND_DISPLAY XAUTHORITY DBUS_SESSION_BUS_ADDRESS \
        AT_SPI_BUS_ADDRESS GDK_BACKEND PIPEWIRE_REMOTE SWAYSOCK
}

end_outer_session() {
    if [ -n "$bus_pid" ]; then
        # The processes on the bus are ended by the inner shell that started them.
        [ -s "$session/inside.pid" ] && kill "$(cat "$session/inside.pid")" 2>/dev/null
        wait "$bus_pid" 2>/dev/null
    fi
    # The document portal, which D-Bus starts and may still be ending, mounts a FUSE file
    # system in the runtime folder: detached first, the folder can go at once.
    if mountpoint -q "$session/runtime/doc" 2>/dev/null; then
        fusermount -u -z "$session/runtime/doc" 2>/dev/null || umount -l "$session/runtime/doc" 2>/dev/null
    fi
    rm -rf "$session"
}

# Runs `script --inside-bus ARGS...` on a session bus of its own and exits with its status.
run_on_session_bus() {
    local script="$1"
    shift
    dbus-run-session -- bash "$script" --inside-bus "$@" &
    bus_pid=$!
    wait "$bus_pid"
    local status=$?
    bus_pid=""
    exit $status
}

# --- The inner shell --------------------------------------------------------------------

begin_inside() {
    echo $$ >"$TMPDIR/inside.pid"
    pids=()
    command_pid=""
    trap end_session_processes EXIT
    trap 'exit 143' TERM INT HUP
}

end_session_processes() {
    [ -z "$command_pid" ] || { kill "$command_pid" 2>/dev/null; wait "$command_pid" 2>/dev/null; }
    # Last started, first ended: the portal before the compositor it talks to.
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null; done
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do wait "${pids[$i]}" 2>/dev/null; done
}

# What a piece said goes with the one line that says which failed.
piece_failed() {
    local log="$1"
    shift
    [ -s "$log" ] && tail -n 5 "$log" | sed 's/^/    /' >&2
    session_failed "$@"
}

# wait_for NAME PID LOG SECONDS CONDITION...: polls the condition every 50 ms while the
# process runs, for at most SECONDS.
wait_for() {
    local name="$1" pid="$2" log="$3" seconds="$4"
    shift 4
    local tries=$((seconds * 20))
    for ((; tries > 0; tries--)); do
        "$@" >/dev/null 2>&1 && return 0
        kill -0 "$pid" 2>/dev/null || piece_failed "$log" "$name ended as it started"
        sleep 0.05
    done
    piece_failed "$log" "$name did not start within $seconds s"
}

has_owner() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

# Starts a program in the background with its output in $TMPDIR/LOG.log and keeps its id.
start() {
    local log="$1"
    shift
    "$@" >"$TMPDIR/$log.log" 2>&1 &
    started_pid=$!
    pids+=($started_pid)
}

# PipeWire and its session manager: screen casts are PipeWire streams.
start_pipewire() {
    require pipewire pipewire-bin
    require pw-cli pipewire-bin
    require wireplumber wireplumber
    start pipewire pipewire
    wait_for pipewire $started_pid "$TMPDIR/pipewire.log" 10 test -S "$XDG_RUNTIME_DIR/pipewire-0"
    start wireplumber wireplumber
    wait_for wireplumber $started_pid "$TMPDIR/wireplumber.log" 10 \
        bash -c 'pw-cli ls Client 2>/dev/null | grep -q WirePlumber'
}

# Services D-Bus starts later (the permission store, dconf, portal backends) see the
# same session as the command.
export_to_activated_services() {
    dbus-update-activation-environment WAYLAND_DISPLAY DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE \
        XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME HOME "$@" ||
        session_failed "D-Bus refused the session's environment"
}

# The accessibility bus and its registry, so GTK programs export their widget trees.
start_accessibility() {
    local launcher=/usr/libexec/at-spi-bus-launcher registry=/usr/libexec/at-spi2-registryd
    require "$launcher" at-spi2-core
    require "$registry" at-spi2-core
    start at-spi "$launcher" --launch-immediately
    # Asked for its address only once it owns its name: asking earlier would have D-Bus
    # start a second launcher that nothing here ends.
    wait_for "the accessibility bus" $started_pid "$TMPDIR/at-spi.log" 20 has_owner org.a11y.Bus
    local address
    address="$(dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress |
        sed -n 's/^ *string "\(.*\)"$/\1/p')"
    [ -n "$address" ] || session_failed "the accessibility bus gave no address"
    start registryd "$registry"
    wait_for "the accessibility registry" $started_pid "$TMPDIR/registryd.log" 20 \
        bash -c 'dbus-send --bus="$1" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.a11y.atspi.Registry | grep -q "boolean true"' \
        bash "$address"
}

# The ScreenCast portal's AvailableCursorModes (1 hidden, 2 embedded, 4 metadata).
portal_cursor_modes() {
    dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop \
        org.freedesktop.DBus.Properties.Get string:org.freedesktop.portal.ScreenCast \
        string:AvailableCursorModes 2>/dev/null | sed -n 's/.*uint32 \([0-9]*\).*/\1/p'
}

# Runs the command, with ZORBINKA_SESSION_READY_FILE (when set) given the time the session
# was ready, and exits with its status.
run_command() {
    [ -z "${ZORBINKA_SESSION_READY_FILE:-}" ] || date +%s.%N >"$ZORBINKA_SESSION_READY_FILE"
    "$@" &
    command_pid=$!
    wait "$command_pid"
    local status=$?
    command_pid=""
    exit $status
}
