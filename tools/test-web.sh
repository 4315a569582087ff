#!/usr/bin/env bash
# The web part of the tests: the page and the core's tests built with
# Debian's Emscripten (the preset ci-web: warnings are errors) and run under
# node, in headless Chromium and in Firefox ESR. Expects the packages of
# tools/setup.sh.
# Exits 0 when all passed, 77 when a tool is missing or a test skipped, 1 otherwise.
#   bash tools/test-web.sh
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

mkdir -p build
steps_name="web: "
# The browsers are heavy: no more of them at once than this.
jobs=$(nproc)
[ "$jobs" -le 6 ] || jobs=6
source tools/lib/steps.sh
source tools/lib/preset.sh

for tool in em++ node cmake ninja /usr/bin/python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "web: SKIPPED: $tool is missing (bash tools/setup.sh installs it)"
        exit 77
    fi
done

# worse STATUS: the run's status so far, a failure outweighing a skip.
status=0
worse() {
    [ "$1" -eq 0 ] || [ "$status" -eq 1 ] || { [ "$1" -eq 77 ] && status=77 || status=1; }
}

version=$(em++ --version 2>/dev/null | head -n1 | grep -o '[0-9][0-9.]*' | head -n1)
s=0
step "Emscripten $version: configure" configure_preset --fresh ci-web &&
    step "build: the page and the tests" build_preset ci-web &&
    step "tests: under node, in Chromium and in Firefox" run_ctest ci-web || s=$?
worse "$s"

echo
part_summary "$status"
exit "$status"
