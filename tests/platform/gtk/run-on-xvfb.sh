#!/bin/sh
# Runs a command on a virtual X display of its own, which ends with it: tests that make
# windows need no DISPLAY from whoever runs them. ZORBINKA_XVFB_ARGS adds arguments
# for the server (for example "-extension MIT-SHM").
set -u
dir=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp ${ZORBINKA_XVFB_ARGS:-} 3>"$dir/display" 2>"$dir/xvfb.log" &
server=$!
tries=0
while [ ! -s "$dir/display" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$server" 2>/dev/null; then
        echo "run-on-xvfb: Xvfb did not start" >&2
        cat "$dir/xvfb.log" >&2
        rm -rf "$dir"
        exit 1
    fi
    sleep 0.1
done
# No accessibility bus is needed: the tests read GTK's own accessible objects.
DISPLAY=":$(head -n 1 "$dir/display")" NO_AT_BRIDGE=1 "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit $status
