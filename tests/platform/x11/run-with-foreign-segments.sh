#!/bin/sh
# Runs a command on a virtual X display (run-on-xvfb.sh) whose server lives in an IPC
# namespace of its own, where decoy shared memory segments hold the ids that the
# command's own, fresh namespace hands out first: a program in a container or a sandbox
# meeting a server outside it. Making namespaces needs root; where that is refused the
# run fails, or is reported as skipped (77) where ZORBINKA_ALLOW_MISSING_PIECES is set.
set -u
decoys=64
if ! unshare --ipc true 2>/dev/null; then
    echo "run-with-foreign-segments: cannot make an IPC namespace (run as root)" >&2
    case "${ZORBINKA_ALLOW_MISSING_PIECES:-}" in
    "" | false | 0) exit 1 ;;
    *) exit 77 ;;
    esac
fi
exec unshare --ipc sh -c '
    count=$1
    shift
    i=0
    while [ "$i" -lt "$count" ]; do
        ipcmk -M 4096 -p 0600 >/dev/null || exit 1
        i=$((i + 1))
    done
    exec "$@"
' sh "$decoys" "$(dirname "$0")/../gtk/run-on-xvfb.sh" unshare --ipc "$@"
