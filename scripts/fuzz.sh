#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers on)
# and runs each for the given number of seconds: fuzz.sh [seconds-per-target] (default 60).
# Every run starts from the seed corpus in fuzz/corpus plus what earlier runs of this build
# found; a crash stops the script with the fuzzer's report and the input that caused it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build="build/fuzz"
scripts/install-deps.sh

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZORBINKA_BUILD_FUZZERS=ON -DZORBINKA_BUILD_TESTS=OFF -DZORBINKA_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j2 --target zorbinka_fuzz_viewmode zorbinka_fuzz_color

# The view-mode target writes a file per input: keep it in memory where there is a tmpfs.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

# target, seed corpus, extra fuzzer options
run() {
    local target="$1" seeds="$2"
    shift 2
    local corpus="$build/corpus/$target" artifacts="$build/artifacts/$target/" log="$build/$target.log"
    mkdir -p "$corpus" "$artifacts"
    echo "== $target: ${seconds}s from $(find "$seeds" -type f | wc -l) seeds and $(find "$corpus" -type f | wc -l) saved inputs"
    if ! "$build/fuzz/$target" "$corpus" "$seeds" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$artifacts" "$@" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "FAILED: $target (input saved under $artifacts)"
        exit 1
    fi
    local executions coverage features corpus_size
    executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    coverage="$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)"
    features="$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)"
    corpus_size="$(find "$corpus" -type f | wc -l)"
    printf '   %s executions, %s per second; coverage %s edges, %s features; corpus %s inputs\n' \
        "$executions" "$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")" "$coverage" "$features" "$corpus_size"
}

# Files beyond the read limit need inputs longer than libFuzzer's default 4096 bytes, tried
# from the start rather than after the length limit has slowly grown.
run zorbinka_fuzz_viewmode fuzz/corpus/viewmode -max_len=12000 -len_control=0 -dict=fuzz/viewmode.dict
run zorbinka_fuzz_color fuzz/corpus/color -max_len=64
echo "fuzzing: no invariant broken, no sanitizer report"
