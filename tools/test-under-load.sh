#!/usr/bin/env bash
# The tests that drive a real window, a screen reader or a browser, each run
# several times while every core this script may use is kept busy by a load
# of its own: the end-to-end, screen-reader and Qt window tests (ci-dev), the
# Windows driver and packages under Wine (ci-windows), the page and its
# corners in Chromium and Firefox and the page with Orca (ci-web), and the
# README's commands (tools/test-readme.sh).
# A test that waits for a time instead of a state fails here. Not a step of
# tools/test.sh: it takes long. Build the presets first (tools/test.sh, or
# cmake --preset P && cmake --build --preset P, tools/test-windows.sh and
# tools/test-web.sh); a part whose build is missing is a visible skip.
#
#   bash tools/test-under-load.sh [-n N] [PART...]   PART: e2e windows web readme (default: all)
#   taskset -c 0,1 bash tools/test-under-load.sh     the load and the tests on two cores
#
# The load is stress-ng (tools/setup.sh installs it), else busy loops of the
# shell's own, one a core (nproc: the cores this process may run on); it is
# stopped however the script ends. Each test's time of each run is in CTest's
# lines; the last line is "steps: N passed, N failed, N skipped".
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

repeat=5
if [ "${1:-}" = -n ]; then
    repeat=$2
    shift 2
fi
parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(e2e windows web readme)
cores=$(nproc)
source tools/lib/steps.sh

load=()
stop_load() {
    local pid
    for pid in "${load[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${load[@]}"; do
        wait "$pid" 2>/dev/null
    done
    load=()
}
trap stop_load EXIT
trap 'exit 130' INT TERM

if command -v stress-ng >/dev/null 2>&1; then
    stress-ng --cpu "$cores" --cpu-method all --quiet &
    load+=($!)
    echo "load: stress-ng --cpu $cores (pid $!)"
else
    for _ in $(seq "$cores"); do
        (while :; do :; done) &
        load+=($!)
    done
    echo "load: $cores busy loops (stress-ng is not installed)"
fi

# ctest_repeated PRESET REGEX: the tests matched, each run until it fails,
# $repeat times at most.
ctest_repeated() {
    local preset=$1 regex=$2
    if [ ! -f "build/$preset/CTestTestfile.cmake" ]; then
        echo "SKIP: build/$preset is not built (cmake --preset $preset && cmake --build --preset $preset)"
        return 77
    fi
    # One test at a time beside the load: each has it to itself.
    ctest --preset "$preset" -R "$regex" -j 1 --repeat "until-fail:$repeat" --output-on-failure 2>&1 |
        tee "build/$preset-under-load.log"
    local status=${PIPESTATUS[0]}
    # A skipped test is a visible skip here too.
    if [ "$status" -eq 0 ] && grep -q '\*\*\*Skipped' "build/$preset-under-load.log"; then
        return 77
    fi
    return "$status"
}

# The README's commands, $repeat times; its time each run in its last line.
readme_repeated() {
    local i status
    for i in $(seq "$repeat"); do
        echo "readme: run $i of $repeat"
        bash tools/test-readme.sh
        status=$?
        [ "$status" -eq 0 ] || return "$status"
    done
}

uptime
for part in "${parts[@]}"; do
    case $part in
    e2e) step "end to end, screen reader and the Qt window, $repeat times" \
        ctest_repeated ci-dev '^(end_to_end|screen_reader|form1_96dpi|form1_120dpi|form1_96dpi_ru)$' ;;
    windows) step "Windows driver and packages under Wine, $repeat times" \
        ctest_repeated ci-windows '^(win32_driver|windows_packages)$' ;;
    web) step "the page and its corners in Chromium and Firefox, and with Orca, $repeat times" \
        ctest_repeated ci-web '^(page_chromium|page_corners_chromium|page_firefox|page_corners_firefox|page_orca)$' ;;
    readme) step "the README's commands, $repeat times" readme_repeated ;;
    *)
        echo "unknown part: $part (e2e, windows, web, readme)" >&2
        exit 2
        ;;
    esac
done
uptime
stop_load
steps_summary
