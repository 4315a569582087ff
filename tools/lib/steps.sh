# Sourced by tools/test.sh, tools/test-windows.sh and tools/test-web.sh:
# steps that are named as they start and end and counted, and CTest as one
# step.
#
#   step NAME COMMAND...   runs COMMAND; its status 0 passes, 77 skips, any
#                          other fails; returns that status
#   run_ctest PRESET       ctest --preset PRESET, a skipped test making it 77
#   steps_summary          the skipped and failed steps, then the line
#                          "steps: N passed, N failed, N skipped"; fails when
#                          a step failed
#   part_summary STATUS    the last line of a part of the run, run on its own
#                          ("windows: passed in 312 s"): STATUS 0 passed, 77
#                          passed with tests skipped, any other FAILED
#
# steps_name, when set, is printed before each step's name ("windows: "), and
# the step is headed "--" instead of "==", as a part of a larger run. jobs is
# the parallel jobs of CTest (default: all cores).

steps_name=${steps_name:-}
steps_started=$SECONDS
jobs=${jobs:-$(nproc)}
steps_passed=0
steps_failed=0
steps_skipped=0
steps_failed_names=()
steps_skipped_names=()

step() {
    local name=$steps_name$1
    shift
    local heading='=='
    [ -z "$steps_name" ] || heading='--'
    printf '\n%s %s\n' "$heading" "$name"
    local begin=$SECONDS status=0
    "$@" || status=$?
    local took=$((SECONDS - begin))
    if [ "$status" -eq 0 ]; then
        steps_passed=$((steps_passed + 1))
        printf -- '-- %s: passed (%d s)\n' "$name" "$took"
    elif [ "$status" -eq 77 ]; then
        steps_skipped=$((steps_skipped + 1))
        steps_skipped_names+=("$name")
        printf -- '-- %s: SKIPPED (%d s)\n' "$name" "$took"
    else
        steps_failed=$((steps_failed + 1))
        steps_failed_names+=("$name")
        printf -- '-- %s: FAILED (%d s)\n' "$name" "$took"
    fi
    return "$status"
}

# CTest passes a run whose tests skipped; here a skipped test makes the step
# a visible skip. The output is kept in build/PRESET-ctest.log.
run_ctest() {
    local preset=$1 log
    log=build/$preset-ctest.log
    mkdir -p build
    ctest --preset "$preset" -j "$jobs" 2>&1 | tee "$log"
    local status=${PIPESTATUS[0]}
    [ "$status" -eq 0 ] || return "$status"
    ! grep -q '\*\*\*Skipped' "$log" || return 77
}

steps_summary() {
    local name
    for name in "${steps_skipped_names[@]}"; do echo "skipped: $name"; done
    for name in "${steps_failed_names[@]}"; do echo "failed: $name"; done
    echo "steps: $steps_passed passed, $steps_failed failed, $steps_skipped skipped"
    [ "$steps_failed" -eq 0 ]
}

part_summary() {
    local verdict=FAILED
    [ "$1" -ne 0 ] || verdict=passed
    [ "$1" -ne 77 ] || verdict="passed, with tests skipped"
    echo "$steps_name$verdict in $((SECONDS - steps_started)) s"
}
