#!/usr/bin/env bash
# The web part of the tests: the page and the core's tests built with
# Debian's Emscripten (warnings are errors) and run under node, in headless
# Chromium and in Firefox ESR; then natively, the core's tests and calc_driver
# with the C library's double conversions forced in, which the Emscripten
# builds use. Expects the packages of tools/setup.sh.
# Exits 0 when all passed, 77 when a tool is missing or a test skipped, 1 otherwise.
#   bash tools/test-web.sh
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

jobs=$(nproc)
[ "$jobs" -le 6 ] || jobs=6
mkdir -p build
started=$SECONDS

for tool in em++ node cmake ninja /usr/bin/python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "web: SKIPPED: $tool is missing (bash tools/setup.sh installs it)"
        exit 77
    fi
done

# step NAME COMMAND...: prints the step, runs it, prints how it went.
step() {
    local name=$1
    shift
    printf '\n-- web: %s\n' "$name"
    local begin=$SECONDS status=0
    "$@" || status=$?
    local how=FAILED
    [ "$status" -eq 0 ] && how=done
    [ "$status" -eq 77 ] && how=SKIPPED
    printf -- '-- web: %s: %s (%d s)\n' "$name" "$how" $((SECONDS - begin))
    return "$status"
}

# Afresh: a compiler named anew would otherwise reset the preset's settings.
# The objects stay, so an unchanged build stays built.
configure() {
    local preset=$1 log=build/$1-configure.log
    shift
    cmake --preset "$preset" --fresh -DVELMORA_WERROR=ON "$@" >"$log" 2>&1 || { cat "$log"; return 1; }
    grep 'Doubles read by' "$log"
}

# The forced build must say it uses the C library both ways.
configure_forced() {
    configure fallback -DCMAKE_CXX_COMPILER=g++ &&
        grep -q 'read by strtod (C library), written by snprintf (C library)' build/fallback-configure.log
}

# CTest passes a run whose tests skipped; here a skip is told apart.
tests() {
    local preset=$1 log=build/$1-ctest.log
    ctest --preset "$preset" -j "$jobs" 2>&1 | tee "$log"
    local status=${PIPESTATUS[0]}
    [ "$status" -eq 0 ] || return "$status"
    ! grep -q '\*\*\*Skipped' "$log" || return 77
}

status=0
skipped=0
run() {
    local s=0
    "$@" || s=$?
    [ "$s" -eq 77 ] && skipped=1 && return 0
    [ "$s" -eq 0 ] || status=1
    return "$s"
}
run step "Emscripten $(em++ --version 2>/dev/null | head -n1 | grep -o '[0-9][0-9.]*' | head -n1): configure" configure web &&
    run step "build: the page and the tests" cmake --build --preset web -j "$jobs" &&
    run step "tests: under node, in Chromium and in Firefox" tests web
run step "native, C library conversions forced: configure" configure_forced &&
    run step "native, C library conversions forced: build" cmake --build --preset fallback -j "$jobs" &&
    run step "native, C library conversions forced: tests" tests fallback

echo
if [ "$status" -ne 0 ]; then
    echo "web: FAILED in $((SECONDS - started)) s"
    exit 1
fi
if [ "$skipped" -ne 0 ]; then
    echo "web: passed, with tests skipped, in $((SECONDS - started)) s"
    exit 77
fi
echo "web: passed in $((SECONDS - started)) s"
