#!/usr/bin/env bash
# Measures the program and prints one table. The Windows half: processor time of the
# real zorbinka.exe under Wine in the states a user leaves it in, its start-up, size and
# memory, each beside a bare baseline program measured in the same run. The Linux half:
# the native program's processor time plus the X server's, start-up, memory and sizes
# beside bare Xlib and GTK baselines on an Xvfb of the runner's own; then the same
# program in a headless GNOME Wayland session (tests/linux-wayland/run-gnome-session.sh),
# where it reads the screen through the ScreenCast portal: processor time with the
# session's, beside a bare portal client, and the latency of its readings. And on X11,
# the program reading on the server's notices beside the last build that polled every
# 10 ms (built from its commit) and the bare Xlib tick: wake-ups, processor time and
# latency, in the end-to-end tests' desktop session. The loupe open, still and moving, is
# measured beside the loupe closed in the Windows, X11-notice and Wayland runs. Both halves
# print the native colour conversion figures from Google Benchmark. Figures are medians of
# several runs; a missed goal is marked "over" but does not fail the script.
#
#   scripts/bench.sh [--windows-only | --linux-only | --wayland-only | --x11-notices-only]
#                    [--stand-in | --program=PATH] [--seconds=S] [--runs=N] [--startups=N]
#
# --seconds, --runs and --startups go to all runners (defaults: 5 s per state, 3 runs,
# 9 start-ups; the Wayland runner's own default is 3 s per state, for a part of about
# three minutes). --program names the native executable to measure (default: the native
# build's bin/zorbinka); --stand-in, or a native build without the zorbinka target,
# measures the start-up baseline sampling every tick in its place, and leaves the Wayland
# part out. --wayland-only runs the Wayland part alone, --x11-notices-only the reading on
# X11's notices alone.
# ZORBINKA_BENCH_NATIVE_DIR and ZORBINKA_BENCH_WINDOWS_DIR choose the build folders
# (default: those of the native and windows presets), ZORBINKA_BENCH_WINEPREFIX the
# Wine prefix (default: build/wine-bench). The runners' single runs are kept in
# bench-records.txt in the Windows build folder and bench-linux-records.txt and
# bench-wayland-records.txt (with the session's own output in bench-wayland-session.log)
# in the native one, and those of reading on X11's notices in bench-notice-records.txt
# (bench-notice-session.log).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
native_dir="${ZORBINKA_BENCH_NATIVE_DIR:-$root/build/native}"
windows_dir="${ZORBINKA_BENCH_WINDOWS_DIR:-$root/build/windows}"
export WINEPREFIX="${ZORBINKA_BENCH_WINEPREFIX:-$root/build/wine-bench}"

run_windows=1
run_linux=1
run_x11=1
# The parts beside the reading on X11's notices (colour conversion, X11, Wayland).
run_others=1
only=""
runner_args=()
linux_args=()
for arg in "$@"; do
    case "$arg" in
    --windows-only | --linux-only | --wayland-only | --x11-notices-only)
        if [ -n "$only" ] && [ "$only" != "$arg" ]; then
            echo "bench.sh: $only and $arg exclude each other" >&2
            exit 2
        fi
        only="$arg" ;;
    --stand-in | --program=*) linux_args+=("$arg") ;;
    *) runner_args+=("$arg") ;;
    esac
done
case "$only" in
--windows-only) run_linux=0 ;;
--linux-only) run_windows=0 ;;
--wayland-only) run_windows=0 run_x11=0 ;;
--x11-notices-only) run_windows=0 run_others=0 ;;
esac

scripts/install-deps.sh

records="$windows_dir/bench-records.txt"
native_records="$native_dir/bench-records.txt"
linux_records="$native_dir/bench-linux-records.txt"
wayland_records="$native_dir/bench-wayland-records.txt"
wayland_log="$native_dir/bench-wayland-session.log"
notice_records="$native_dir/bench-notice-records.txt"
notice_log="$native_dir/bench-notice-session.log"

echo "== Building" >&2
cmake --preset native -B "$native_dir" >/dev/null
[ "$run_x11" = 0 ] || [ "$run_others" = 0 ] || cmake --build "$native_dir" -j2 --target zorbinka_color_bench >/dev/null
if [ "$run_windows" = 1 ]; then
    cmake --preset windows -B "$windows_dir" -DZORBINKA_BUILD_BENCHMARKS=ON >/dev/null
    cmake --build "$windows_dir" -j2 --target zorbinka_bench_runner >/dev/null
fi

# Native conversion figures: the medians of five repetitions, in nanoseconds per colour
# of processor time. Google Benchmark writes the "per_colour" counter in seconds.
# (Left out of a Wayland part run alone.)
color_bench="$native_dir/bench/zorbinka_color_bench"
[ "$run_x11" = 1 ] && [ "$run_others" = 1 ] && echo "== Native colour conversion benchmark" >&2
if [ "$run_x11" = 0 ] || [ "$run_others" = 0 ]; then
    : >"$native_records"
elif [ -x "$color_bench" ]; then
    "$color_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_format=csv 2>/dev/null |
        awk -F, '
            /^name,/ { for (i = 1; i <= NF; i++) { gsub(/"/, "", $i); column[$i] = i }; next }
            {
                name = $1; gsub(/"/, "", name)
                per = $(column["per_colour"]) * 1e9
                if (name == "BM_TickTexts_median")
                    printf "row\tNine texts of one colour (native)\t%.4f\t-\tns\tmax\t100\n", per
                if (name == "BM_RGBToHSLAllColours_median")
                    printf "row\tRGBToHSL over all 2^24 colours, per colour (native; sweep %.0f ms)\t%.4f\t-\tns\tnone\t0\n", \
                        $(column["cpu_time"]), per
            }' >"$native_records"
else
    # No Google Benchmark target in this build: the row stays empty.
    printf 'row\tNine texts of one colour (native)\t-\t-\tns\tmax\t100\n' >"$native_records"
fi

if [ "$run_windows" = 1 ]; then
    echo "== Wine measurements (about four minutes with the default options)" >&2
    # shellcheck source=xvfb-env.sh
    source scripts/xvfb-env.sh
    stop_wine() { wineserver -k 2>/dev/null || true; }
    trap 'stop_wine; [ -n "${ZORBINKA_XVFB_PID:-}" ] && kill "$ZORBINKA_XVFB_PID" 2>/dev/null || true' EXIT
    # The same desktop as the end-to-end tests: 96 dpi, window frames drawn by Wine. The
    # prefix's server starts afresh so the settings hold from the first process.
    scripts/wine-run reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
    scripts/wine-run reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
    stop_wine
    wineserver -w 2>/dev/null || true
    scripts/wine-run "$windows_dir/bin/zorbinka_bench_runner.exe" "${runner_args[@]}" | tr -d '\r' >"$records"
    stop_wine
    cat "$native_records" >>"$records"
    tables=("$records")
else
    tables=("$native_records")
fi

# ---- The Linux half ----
# Sizes in KiB with four decimals, as the runners write their figures.
kibibytes() { awk -v bytes="$(stat -c %s "$1")" 'BEGIN { printf "%.4f", bytes / 1024 }'; }
stripped_kibibytes() {
    local copy
    copy="$(mktemp)"
    strip -o "$copy" "$1" && kibibytes "$copy"
    rm -f "$copy"
}

if [ "$run_linux" = 1 ]; then
    # Listed once: grep -q on the pipe would end the listing early.
    native_targets="$(cmake --build "$native_dir" --target help)"
    program=""
    case " ${linux_args[*]-} " in
    *" --stand-in "*) ;;
    *" --program="*)
        for arg in "${linux_args[@]}"; do
            if [[ "$arg" == --program=* ]]; then program="${arg#--program=}"; fi
        done ;;
    *)
        if grep -q '^zorbinka:' <<<"$native_targets"; then
            cmake --build "$native_dir" -j2 --target zorbinka >/dev/null
            program="$native_dir/bin/zorbinka"
            linux_args+=("--program=$program")
        else
            echo "The native build has no zorbinka target: a stand-in takes the program's place" >&2
            linux_args+=(--stand-in)
        fi ;;
    esac
fi

if [ "$run_linux" = 1 ] && [ "$run_x11" = 1 ] && [ "$run_others" = 1 ]; then
    echo "== Native Linux measurements on X11 (about two minutes with the default options)" >&2
    : >"$linux_records"
    if grep -q '^zorbinka_linux_bench_runner:' <<<"$native_targets"; then
        cmake --build "$native_dir" -j2 --target zorbinka_linux_bench_runner >/dev/null
        "$native_dir/bin/zorbinka_linux_bench_runner" "${runner_args[@]}" "${linux_args[@]}" >"$linux_records" ||
            echo "# the Linux runner stopped early" >>"$linux_records"
        # The program's executable beside the minimal GTK window's ("-" for a stand-in).
        baseline="$native_dir/bin/zorbinka_linux_baseline_startup"
        size="-" stripped="-"
        if [ -n "$program" ] && [ -f "$program" ]; then
            size="$(kibibytes "$program")" stripped="$(stripped_kibibytes "$program")"
        fi
        printf 'row\tLinux: size of the executable, against a minimal GTK window\t%s\t%s\tKiB\tnone\t0\n' \
            "$size" "$(kibibytes "$baseline")" >>"$linux_records"
        printf 'row\tLinux: size of the executable, stripped, against a minimal GTK window\t%s\t%s\tKiB\tnone\t0\n' \
            "$stripped" "$(stripped_kibibytes "$baseline")" >>"$linux_records"
    else
        echo "# the native build has no Linux bench runner (it needs GTK 3 and Xlib)" >"$linux_records"
    fi
    # The Debian package, when cpack has made one in the native build folder.
    package="$(ls -t "$native_dir"/*.deb 2>/dev/null | head -1 || true)"
    if [ -n "$package" ]; then
        printf 'row\tLinux: Debian package %s\t%s\t-\tKiB\tnone\t0\n' \
            "$(basename "$package")" "$(kibibytes "$package")" >>"$linux_records"
        printf 'row\tLinux: Debian package, installed size\t%s\t-\tKiB\tnone\t0\n' \
            "$(dpkg-deb -f "$package" Installed-Size)" >>"$linux_records"
    fi
    tables+=("$linux_records")
fi

# ---- How the program reads on X11, against the build that polled ----
# The program reads on the X server's notices of pointer moves and screen changes; the
# last build that read every 10 ms is built from its commit beside the native build and
# measured in the same desktop session (tests/linux-e2e/run-session.sh). Without that
# commit (a shallow clone) its columns stay empty.
polling_commit=8eed818
polling_dir="$native_dir/../bench-polling"
build_polling_program() {
    git rev-parse -q --verify "$polling_commit^{commit}" >/dev/null 2>&1 || return 1
    if [ "$(cat "$polling_dir/commit" 2>/dev/null)" != "$polling_commit" ]; then
        rm -rf "$polling_dir"
        mkdir -p "$polling_dir/source"
        git archive "$polling_commit" | tar -x -C "$polling_dir/source"
        echo "$polling_commit" >"$polling_dir/commit"
    fi
    cmake -S "$polling_dir/source" -B "$polling_dir/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DZORBINKA_BUILD_TESTS=OFF >/dev/null &&
        cmake --build "$polling_dir/build" -j2 --target zorbinka >/dev/null
}
if [ "$run_linux" = 1 ] && [ "$run_x11" = 1 ]; then
    echo "== Native Linux measurements of reading on X11's notices (about twenty minutes with the default options)" >&2
    : >"$notice_records"
    if [ -z "$program" ] || [ ! -x "$program" ]; then
        echo "# the reading on notices is measured on the real program only: no program to measure" >"$notice_records"
    elif ! grep -q '^zorbinka_linux_notice_bench_runner:' <<<"$native_targets"; then
        echo "# the native build has no notice runner (it needs the end-to-end tests' driver)" >"$notice_records"
    else
        cmake --build "$native_dir" -j2 --target zorbinka_linux_notice_bench_runner >/dev/null
        polling_args=()
        if build_polling_program; then
            polling_args=("--polling-program=$polling_dir/build/bin/zorbinka")
        else
            echo "the polling build ($polling_commit) could not be made: its columns stay empty" >&2
        fi
        bash tests/linux-e2e/run-session.sh "$native_dir/bin/zorbinka_linux_notice_bench_runner" \
            "${runner_args[@]}" "--program=$program" "${polling_args[@]}" >"$notice_records" 2>"$notice_log" ||
            { echo "# the notice runner stopped early (its session's output: $notice_log)" >>"$notice_records"
              tail -n 5 "$notice_log" >&2; }
    fi
    tables+=("$notice_records")
fi

# ---- The Wayland part of the Linux half ----
# Its own GNOME session: mutter headless on one 1280 x 800 monitor with XWayland,
# PipeWire, the portal with its GNOME backend and the accessibility bus.
if [ "$run_linux" = 1 ] && [ "$run_others" = 1 ]; then
    echo "== Native Linux measurements in a GNOME Wayland session (about three minutes)" >&2
    : >"$wayland_records"
    if [ -z "$program" ] || [ ! -x "$program" ]; then
        echo "# the Wayland part measures the real program only: no program to measure" >"$wayland_records"
    elif ! grep -q '^zorbinka_linux_wayland_bench_runner:' <<<"$native_targets"; then
        echo "# the native build has no Wayland runner (it needs the Wayland tests' driver)" >"$wayland_records"
    else
        cmake --build "$native_dir" -j2 --target zorbinka_linux_wayland_bench_runner >/dev/null
        if ! ZORBINKA_WAYLAND_MONITORS=1280x800 bash tests/linux-wayland/run-gnome-session.sh \
            "$native_dir/bin/zorbinka_linux_wayland_bench_runner" "${runner_args[@]}" "--program=$program" \
            >"$wayland_records" 2>"$wayland_log"; then
            echo "# the Wayland runner stopped early (its session's output: $wayland_log)" >>"$wayland_records"
            tail -n 5 "$wayland_log" >&2
        fi
    fi
    tables+=("$wayland_records")
fi

# ---- The table ----
echo
if [ "$run_windows" = 1 ]; then
    echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(wine --version 2>/dev/null)"
else
    echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), Linux $(uname -r)"
fi
for table in "${tables[@]}"; do
    { grep '^# ' "$table" || true; } | head -2 | sed 's/^# /Runner: /'
done
echo
awk -F'\t' '
    function shown(value, unit) {
        if (value == "-") return "–"
        if (unit == "% core") return sprintf("%.2f %%", value)
        if (unit == "ms") return sprintf(value < 100 ? "%.1f ms" : "%.0f ms", value)
        if (unit == "KiB") return sprintf("%.0f KiB", value)
        if (unit == "MiB") return sprintf("%.1f MiB", value)
        return sprintf("%.1f %s", value, unit)
    }
    function goalText(kind, goal, unit) {
        if (kind == "ratio") return sprintf("≤ %g× baseline", goal)
        if (kind != "max") return "–"
        if (unit == "% core") return sprintf("≤ %g %% of a core", goal)
        if (unit == "KiB" && goal % 1024 == 0) return sprintf("≤ %g MiB", goal / 1024)
        return sprintf("≤ %g %s", goal, unit)
    }
    BEGIN {
        print "| State | Program | Baseline | Ratio | Goal | Mark |"
        print "|---|---:|---:|---:|---|---|"
    }
    $1 == "row" {
        what = $2; program = $3; baseline = $4; unit = $5; kind = $6; goal = $7
        ratio = (program != "-" && baseline != "-" && baseline > 0) ? program / baseline : ""
        mark = ""
        if (kind == "ratio" && ratio != "") mark = (ratio <= goal) ? "pass" : "over"
        if (kind == "max" && program != "-") mark = (program <= goal) ? "pass" : "over"
        printf "| %s | %s | %s | %s | %s | %s |\n", what, shown(program, unit), shown(baseline, unit),
            (ratio == "" ? "–" : sprintf("%.2f×", ratio)), goalText(kind, goal, unit), mark
    }' "${tables[@]}"
echo
echo "Single runs: ${tables[*]}" >&2
