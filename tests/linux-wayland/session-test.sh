#!/usr/bin/env bash
# Tests of the Wayland session scripts themselves: the command's exit status comes back,
# the command sees the session it was promised, a missing or broken piece ends the
# session at once with one line, and an interrupted session leaves no process and no
# folder behind. Prints how long each session takes to come up.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
failures=0
scratch="$(mktemp -d -t zorbinka-session-test.XXXXXX)"
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# A piece missing here is a failure, and a skip where ZORBINKA_ALLOW_MISSING_PIECES is set.
for program in mutter sway Xwayland pipewire wireplumber; do
    if ! command -v "$program" >/dev/null; then
        case "${ZORBINKA_ALLOW_MISSING_PIECES:-}" in
        "" | false | 0) echo "FAILED: no $program"; exit 1 ;;
        *) echo "SKIPPED: no $program"; exit 77 ;;
        esac
    fi
done

# The command's status, and what it sees, in each session.
for script in run-gnome-session.sh run-sway-session.sh; do
    start=$(date +%s.%N)
    ZORBINKA_SESSION_READY_FILE="$scratch/ready" "$here/$script" bash -c '
        socket="$WAYLAND_DISPLAY"
        [ "${socket:0:1}" = / ] || socket="$XDG_RUNTIME_DIR/$socket"
        [ -n "$WAYLAND_DISPLAY" ] && [ -S "$socket" ] || exit 10
        [ "$(stat -c %a "$XDG_RUNTIME_DIR")" = 700 ] || exit 11
        xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 || exit 12
        [ -n "$XDG_CURRENT_DESKTOP" ] && [ -d "$HOME" ] || exit 13
        exit 7' >"$scratch/out" 2>&1
    status=$?
    [ "$status" = 7 ] || { cat "$scratch/out"; fail "$script: status $status for a command that ended with 7"; }
    [ -s "$scratch/ready" ] &&
        echo "$script: session ready after $(awk -v a="$start" -v b="$(cat "$scratch/ready")" 'BEGIN { printf "%.2f", b - a }') s"
    rm -f "$scratch/ready"
done

# Two virtual monitors side by side, as mutter lays them out.
layout="$(ZORBINKA_WAYLAND_MONITORS="1280x800 1024x768" "$here/run-gnome-session.sh" \
    gdbus call --session --dest org.gnome.Mutter.DisplayConfig --object-path /org/gnome/Mutter/DisplayConfig \
    --method org.gnome.Mutter.DisplayConfig.GetCurrentState 2>/dev/null)"
monitors="$(grep -o "'Meta-[0-9]*'" <<<"$layout" | sort -u | wc -l)"
[ "$monitors" = 2 ] || fail "two virtual monitors asked for, $monitors made"

# A broken or missing piece: status 1 at once, with one line saying which.
fake_bin="$scratch/bin"
mkdir -p "$fake_bin" && ln -s /usr/bin/* "$fake_bin/" && rm "$fake_bin/mutter"
cases=(
    "not a monitor size|ZORBINKA_WAYLAND_MONITORS=big"
    "no mutter (Debian: mutter)|PATH=$fake_bin:/usr/sbin"
)
for case in "${cases[@]}"; do
    expected="${case%%|*}"
    setting="${case#*|}"
    start=$(date +%s)
    env "$setting" ZORBINKA_SESSION_MISSING_STATUS=1 "$here/run-gnome-session.sh" true >"$scratch/out" 2>&1
    status=$?
    took=$(($(date +%s) - start))
    [ "$status" = 1 ] || fail "$setting: status $status, not 1"
    grep -qF "run-gnome-session.sh: $expected" "$scratch/out" || { cat "$scratch/out"; fail "$setting: no line '$expected'"; }
    [ "$took" -lt 10 ] || fail "$setting: the session took $took s to give up"
done

# Interrupted: everything it started ends, and its folders go.
for script in run-gnome-session.sh run-sway-session.sh; do
    "$here/$script" bash -c 'echo "$TMPDIR" >"$1.part" && mv "$1.part" "$1" && exec sleep 600' bash "$scratch/ready" \
        >/dev/null 2>&1 &
    outer=$!
    for _ in $(seq 1 600); do
        [ -s "$scratch/ready" ] && break
        sleep 0.05
    done
    [ -s "$scratch/ready" ] || fail "$script: the session did not come up"
    # Every process of the session descends from the outer shell (the services D-Bus
    # starts are children of its bus daemon).
    descendants() {
        local children
        children="$(pgrep -P "$1")"
        for child in $children; do
            echo "$child"
            descendants "$child"
        done
    }
    started="$(descendants $outer)"
    folder="$(cat "$scratch/ready")"
    kill -TERM $outer
    wait $outer
    status=$?
    [ "$status" = 143 ] || fail "$script: status $status after TERM, not 143"
    left=""
    for pid in $started; do
        for _ in $(seq 1 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.05
        done
        kill -0 "$pid" 2>/dev/null && left+=" $pid($(cat /proc/"$pid"/comm 2>/dev/null))"
    done
    [ -z "$left" ] || fail "$script: still running after TERM:$left"
    [ ! -e "$folder" ] || fail "$script: its folder $folder is still there"
    rm -f "$scratch/ready"
done

[ "$failures" = 0 ] && echo "All session checks passed"
[ "$failures" = 0 ]
