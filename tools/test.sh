#!/usr/bin/env bash
# Everything that checks Velmora: the tests with GCC (warnings as errors), the
# same tests under AddressSanitizer and UndefinedBehaviorSanitizer, the tests
# and the fuzz targets with clang, and a build of the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz_seconds=${VELMORA_FUZZ_SECONDS:-30}
jobs=$(nproc)

step() { printf '\n== %s\n' "$*"; }

configure_and_test() {
    local preset=$1
    shift
    step "$preset: configure and build"
    cmake --preset "$preset" -DVELMORA_WERROR=ON "$@" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    step "$preset: tests"
    ctest --preset "$preset" -j "$jobs"
}

configure_and_test dev -DCMAKE_CXX_COMPILER=g++ -DVELMORA_BUILD_ARTWORK=ON
configure_and_test asan -DCMAKE_CXX_COMPILER=g++ -DVELMORA_BUILD_ARTWORK=ON
configure_and_test clang

step "fuzz targets, ${fuzz_seconds}s each"
pids=()
for target in stage_fuzz numeric_prefix_fuzz; do
    corpus=build/clang/fuzz/corpus-$target
    mkdir -p "$corpus"
    build/clang/fuzz/$target -max_total_time="$fuzz_seconds" -max_len=4096 -timeout=10 \
        -print_final_stats=1 "$corpus" >"build/clang/fuzz/$target.log" 2>&1 &
    pids+=("$!:$target")
done
failed=0
for entry in "${pids[@]}"; do
    pid=${entry%%:*}
    target=${entry#*:}
    if wait "$pid"; then
        echo "$target: $(grep -m1 -o 'Done [0-9]* runs in [0-9]* second(s)' "build/clang/fuzz/$target.log"), no crash"
    else
        echo "$target: FAILED"
        tail -n 40 "build/clang/fuzz/$target.log"
        failed=1
    fi
done
[ "$failed" -eq 0 ]

step "release: build (benchmarks included; a benchmark is not a test)"
cmake --preset release -DVELMORA_WERROR=ON -DCMAKE_CXX_COMPILER=g++ >/dev/null
cmake --build --preset release -j "$jobs"

echo
echo "all checks passed"
