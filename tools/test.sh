#!/usr/bin/env bash
# Every check of Velmora, one step after another: the tests with GCC, the
# same tests under AddressSanitizer and UndefinedBehaviorSanitizer, the tests
# and the fuzz targets with clang, a build of the benchmarks, and the Windows
# program under Wine. Warnings are errors in every build. Installs what is
# missing first. Ends with one line: "steps: N passed, N failed, N skipped".
#   VELMORA_FUZZ_SECONDS=5 bash tools/test.sh    shorter fuzzing
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

bash tools/setup.sh || { echo "test: setup failed" >&2; exit 1; }

fuzz_seconds=${VELMORA_FUZZ_SECONDS:-30}
jobs=$(nproc)
passed=0
failed=0
skipped=0
failed_steps=()
skipped_steps=()
started=$SECONDS

# step NAME COMMAND...: runs one step; its status 0 passes, 77 skips, any other fails.
step() {
    local name=$1
    shift
    printf '\n== %s\n' "$name"
    local begin=$SECONDS status=0
    "$@" || status=$?
    local took=$((SECONDS - begin))
    if [ "$status" -eq 0 ]; then
        passed=$((passed + 1))
        printf -- '-- %s: passed (%d s)\n' "$name" "$took"
    elif [ "$status" -eq 77 ]; then
        skipped=$((skipped + 1))
        skipped_steps+=("$name")
        printf -- '-- %s: SKIPPED (%d s)\n' "$name" "$took"
    else
        failed=$((failed + 1))
        failed_steps+=("$name")
        printf -- '-- %s: FAILED (%d s)\n' "$name" "$took"
    fi
    return "$status"
}

configure_and_build() {
    local preset=$1
    shift
    local log=build/$preset-configure.log
    mkdir -p build
    cmake --preset "$preset" -DVELMORA_WERROR=ON "$@" >"$log" 2>&1 || { cat "$log"; return 1; }
    cmake --build --preset "$preset" -j "$jobs"
}

# CTest passes a run whose tests skipped; here a skipped test makes the step
# a visible skip.
run_ctest() {
    local preset=$1 log
    log=build/$preset-ctest.log
    ctest --preset "$preset" -j "$jobs" 2>&1 | tee "$log"
    local status=${PIPESTATUS[0]}
    [ "$status" -eq 0 ] || return "$status"
    ! grep -q '\*\*\*Skipped' "$log" || return 77
}

# build_and_test PRESET CMAKE_ARGS...: two steps, the tests failing unrun when
# the build fails; the build's status.
build_and_test() {
    local preset=$1
    if step "$preset: configure and build" configure_and_build "$@"; then
        step "$preset: tests" run_ctest "$preset" || true
        return 0
    fi
    step "$preset: tests (not run: the build failed)" false
    return 1
}

fuzz() {
    local pids=() entry pid target status=0
    for target in stage_fuzz numeric_prefix_fuzz; do
        local corpus=build/clang/fuzz/corpus-$target
        mkdir -p "$corpus"
        build/clang/fuzz/$target -max_total_time="$fuzz_seconds" -max_len=4096 -timeout=10 \
            -print_final_stats=1 "$corpus" >"build/clang/fuzz/$target.log" 2>&1 &
        pids+=("$!:$target")
    done
    for entry in "${pids[@]}"; do
        pid=${entry%%:*}
        target=${entry#*:}
        if wait "$pid"; then
            echo "$target: $(grep -m1 -o 'Done [0-9]* runs in [0-9]* second(s)' "build/clang/fuzz/$target.log"), no crash"
        else
            echo "$target: FAILED"
            tail -n 40 "build/clang/fuzz/$target.log"
            status=1
        fi
    done
    return "$status"
}

build_and_test dev -DCMAKE_CXX_COMPILER=g++ -DVELMORA_BUILD_ARTWORK=ON
build_and_test asan -DCMAKE_CXX_COMPILER=g++ -DVELMORA_BUILD_ARTWORK=ON
if build_and_test clang; then
    step "fuzz targets, ${fuzz_seconds} s each" fuzz
else
    step "fuzz targets (not run: the build failed)" false
fi
step "release: build (the benchmarks included; a benchmark is not a test)" \
    configure_and_build release -DCMAKE_CXX_COMPILER=g++
step "Windows program under Wine" bash tools/test-windows.sh

echo
for name in "${skipped_steps[@]}"; do echo "skipped: $name"; done
for name in "${failed_steps[@]}"; do echo "failed: $name"; done
echo "test: all steps took $((SECONDS - started)) s on $jobs cores"
echo "steps: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
