#!/usr/bin/env bash
# How every build here is made: a preset of CMakePresets.json, which holds
# every option of it, configured with its output kept and shown only when it
# fails, then built. Sourced by tools/run.sh, tools/test.sh,
# tools/test-windows.sh, tools/test-web.sh and tools/release.sh; the Makefile
# runs it (bash tools/lib/preset.sh PRESET [-- BUILD-OPTION...]). Run in the
# folder of the CMakePresets.json meant.
#
#   configure_preset [--fresh] PRESET [OPTION...]
#       cmake --preset PRESET OPTION..., its output kept in
#       $preset_logs/PRESET-configure.log and shown when it fails; --fresh
#       for a new cache, which alone takes a compiler named anew in a
#       toolchain file (the objects stay, so an unchanged build stays built)
#   build_preset PRESET [BUILD-OPTION...]
#       cmake --build --preset PRESET -j $jobs BUILD-OPTION...
#   configure_and_build [--fresh] PRESET [OPTION...] [-- BUILD-OPTION...]
#       the one, then the other
#
# preset_logs is the folder of the logs (default: build). With preset_quiet=1
# the build's output is kept too, in $preset_logs/PRESET-build.log, and shown
# only when it fails. jobs is the build's parallel jobs (default: all cores).

preset_logs=${preset_logs:-build}
preset_quiet=${preset_quiet:-0}
jobs=${jobs:-$(nproc)}

configure_preset() {
    local fresh=()
    [ "$1" != --fresh ] || { fresh=(--fresh); shift; }
    local preset=$1
    shift
    local log=$preset_logs/$preset-configure.log
    mkdir -p "$preset_logs"
    cmake --preset "$preset" "${fresh[@]}" "$@" >"$log" 2>&1 || { cat "$log" >&2; return 1; }
}

build_preset() {
    local preset=$1
    shift
    if [ "$preset_quiet" = 1 ]; then
        local log=$preset_logs/$preset-build.log
        mkdir -p "$preset_logs"
        cmake --build --preset "$preset" -j "$jobs" "$@" >"$log" 2>&1 || { cat "$log" >&2; return 1; }
    else
        cmake --build --preset "$preset" -j "$jobs" "$@"
    fi
}

configure_and_build() {
    local fresh=()
    [ "$1" != --fresh ] || { fresh=(--fresh); shift; }
    local preset=$1
    shift
    local options=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        options+=("$1")
        shift
    done
    [ $# -eq 0 ] || shift
    configure_preset "${fresh[@]}" "$preset" "${options[@]}" && build_preset "$preset" "$@"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    configure_and_build "$@"
fi
