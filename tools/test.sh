#!/usr/bin/env bash
# Every check of Velmora, one step after another: the C++ files' format
# (clang-format), the tests with GCC, the same tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, the tests and the fuzz targets with clang, a
# build of the benchmarks, and the Windows program under Wine, and the page in
# the browsers, each built from its ci-* preset of CMakePresets.json, where
# warnings are errors; before the Windows program, the README's commands as a
# new user runs them, in a clean clone of HEAD; last, every release artifact
# built twice by tools/release.sh and compared byte for byte. Installs what is
# missing first. Ends with one line: "steps: N passed, N failed, N skipped".
#   VELMORA_FUZZ_SECONDS=5 bash tools/test.sh    shorter fuzzing
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

bash tools/setup.sh || { echo "test: setup failed" >&2; exit 1; }

fuzz_seconds=${VELMORA_FUZZ_SECONDS:-30}
jobs=$(nproc)
started=$SECONDS
source tools/lib/steps.sh
source tools/lib/preset.sh

# build_and_test PRESET: two steps, named by the preset without its "ci-"
# ("dev" for ci-dev, built in build/ci-dev), the tests failing unrun when the
# build fails; the build's status.
build_and_test() {
    local preset=$1 name=${1#ci-}
    if step "$name: configure and build" configure_and_build "$preset"; then
        step "$name: tests" run_ctest "$preset" || true
        return 0
    fi
    step "$name: tests (not run: the build failed)" false
    return 1
}

fuzz() {
    local pids=() entry pid target status=0 dir=build/ci-clang/fuzz
    for target in stage_fuzz numeric_prefix_fuzz; do
        local corpus=$dir/corpus-$target
        mkdir -p "$corpus"
        # A target's seeds and dictionary, where it has them, beside the corpus it grows.
        local seeds=() dict=()
        [ ! -d "fuzz/seeds/${target%_fuzz}" ] || seeds=("fuzz/seeds/${target%_fuzz}")
        [ ! -f "fuzz/${target%_fuzz}.dict" ] || dict=("-dict=fuzz/${target%_fuzz}.dict")
        "$dir/$target" -max_total_time="$fuzz_seconds" -max_len=4096 -timeout=10 "${dict[@]}" \
            -print_final_stats=1 "$corpus" "${seeds[@]}" >"$dir/$target.log" 2>&1 &
        pids+=("$!:$target")
    done
    for entry in "${pids[@]}"; do
        pid=${entry%%:*}
        target=${entry#*:}
        if wait "$pid"; then
            echo "$target: $(grep -m1 -o 'Done [0-9]* runs in [0-9]* second(s)' "$dir/$target.log"), no crash"
        else
            echo "$target: FAILED"
            tail -n 40 "$dir/$target.log"
            status=1
        fi
    done
    return "$status"
}

step "format: every C++ file as clang-format and .clang-format have it" bash tools/format.sh --check
build_and_test ci-dev
build_and_test ci-asan
if build_and_test ci-clang; then
    step "fuzz targets, ${fuzz_seconds} s each" fuzz
else
    step "fuzz targets (not run: the build failed)" false
fi
if step "release: build (the benchmarks included; a benchmark is not a test)" configure_and_build ci-release; then
    # What users install is this build: its packages and the hardening in them.
    step "release: the packages and their hardening" ctest --preset ci-release -R '^packaging$'
else
    step "release: the packages and their hardening (not run: the build failed)" false
fi
step "the README's commands in a clean clone of HEAD (tools/run.sh, make run, make screenshot)" \
    bash tools/test-readme.sh
step "Windows program under Wine" bash tools/test-windows.sh
step "the page in the browsers, and the core under node" bash tools/test-web.sh
# Every artifact twice, in two folders, compared byte for byte; uncommitted
# changes included (--trial), as the rest of the tests take them.
step "release: every artifact built twice, the same bytes" bash tools/release.sh --trial --check-reproducible

echo
echo "test: all steps took $((SECONDS - started)) s on $jobs cores"
steps_summary
