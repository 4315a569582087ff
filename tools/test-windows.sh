#!/usr/bin/env bash
# The Windows part of the tests: Velmora.exe and the core's tests cross-built
# with MinGW-w64 (the preset ci-windows: warnings are errors, the start-up
# benchmark built too), the ZIP and the installer made, and every test run
# under Wine. Expects the packages of tools/setup.sh.
# Exits 0 when all passed, 77 when a test skipped, 1 otherwise.
#   bash tools/test-windows.sh
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

preset=ci-windows
build=build/$preset # the preset's binaryDir
mkdir -p build
steps_name="windows: "
source tools/lib/steps.sh
source tools/lib/preset.sh

configure() {
    configure_preset --fresh "$preset" && tail -n 1 "build/$preset-configure.log"
}

packages() {
    local log=build/$preset-cpack.log
    (cd "$build" && cpack) >"$log" 2>&1 || { cat "$log"; return 1; }
    grep 'package: .* generated' "$log"
}

status=0
step "configure (MinGW-w64, warnings are errors)" configure &&
    step "build" build_preset "$preset" &&
    step "packages (ZIP and installer)" packages &&
    step "tests under Wine" run_ctest "$preset" || status=$?
echo
part_summary "$status"
[ "$status" -eq 0 ] || [ "$status" -eq 77 ] || exit 1
exit "$status"
