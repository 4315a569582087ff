#!/usr/bin/env bash
# The Windows part of the tests: Velmora.exe and the core's tests cross-built
# with MinGW-w64 (warnings are errors), the ZIP and the installer made, and
# every test run under Wine. Expects the packages of tools/setup.sh.
# Exits 0 when all passed, 77 when a test skipped, 1 otherwise.
#   bash tools/test-windows.sh
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

jobs=$(nproc)
build=build/windows
mkdir -p build
started=$SECONDS

# step NAME COMMAND...: prints the step, runs it, prints how it went.
step() {
    local name=$1
    shift
    printf '\n-- windows: %s\n' "$name"
    local begin=$SECONDS status=0
    "$@" || status=$?
    if [ "$status" -eq 0 ]; then
        printf -- '-- windows: %s: done (%d s)\n' "$name" $((SECONDS - begin))
    else
        printf -- '-- windows: %s: FAILED (%d s)\n' "$name" $((SECONDS - begin))
    fi
    return "$status"
}

# Afresh: a compiler named anew in the toolchain file reaches only a new
# cache. The objects stay, so an unchanged build stays built.
configure() {
    local log=build/windows-configure.log
    cmake --preset windows --fresh -DVELMORA_WERROR=ON >"$log" 2>&1 || { cat "$log"; return 1; }
    tail -n 1 "$log"
}

packages() {
    local log=build/windows-cpack.log
    (cd "$build" && cpack) >"$log" 2>&1 || { cat "$log"; return 1; }
    grep 'package: .* generated' "$log"
}

# CTest passes a run whose tests skipped; here a skip is told apart.
tests() {
    local log=build/windows-ctest.log
    ctest --preset windows -j "$jobs" 2>&1 | tee "$log"
    local status=${PIPESTATUS[0]}
    [ "$status" -eq 0 ] || return "$status"
    ! grep -q '\*\*\*Skipped' "$log" || return 77
}

status=0
step "configure (MinGW-w64, warnings are errors)" configure &&
    step "build" cmake --build --preset windows -j "$jobs" &&
    step "packages (ZIP and installer)" packages &&
    step "tests under Wine" tests || status=$?
echo
echo "windows: $([ "$status" -eq 0 ] && echo passed || { [ "$status" -eq 77 ] && echo "passed, with tests skipped" || echo FAILED; }) in $((SECONDS - started)) s"
[ "$status" -eq 0 ] || [ "$status" -eq 77 ] || exit 1
exit "$status"
