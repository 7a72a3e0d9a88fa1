# Sourced by the scripts: when no X display is set, starts Xvfb on a free display
# number and stops it when the calling script exits.
if [ -z "${DISPLAY:-}" ]; then
    for n in $(seq 91 140); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
            Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
            ZORBINKA_XVFB_PID=$!
            export DISPLAY=":$n"
            for _ in $(seq 1 50); do
                [ -e "/tmp/.X11-unix/X$n" ] && break
                sleep 0.1
            done
            trap 'kill $ZORBINKA_XVFB_PID 2>/dev/null || true' EXIT
            break
        fi
    done
fi
