#!/usr/bin/env bash
# Velmora started with no display to show its window on, or with one that
# cannot be opened, says so in one line naming it and exits with status 1,
# instead of Qt's screenful of plugin errors and an abort.
#   no_display_test.sh VELMORA
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"

# An X display number with no server: no lock file and no socket.
x=1799
while [ -e "/tmp/.X$x-lock" ] || [ -e "/tmp/.X11-unix/X$x" ]; do x=$((x + 1)); done
wayland=velmora-no-such-wayland-$$

# name | environment (besides no DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM,
# XDG_SESSION_TYPE, XDG_RUNTIME_DIR) | what the line must say
cases=(
    "nothing set||neither DISPLAY nor WAYLAND_DISPLAY is set"
    "no X server||the X display \":$x\" (DISPLAY)"
    "no Wayland server, no runtime folder||the Wayland display \"$wayland\" (WAYLAND_DISPLAY)"
    "no Wayland server in the runtime folder|XDG_RUNTIME_DIR=$work/runtime|the Wayland display \"$wayland\" (WAYLAND_DISPLAY)"
    "neither server|XDG_RUNTIME_DIR=$work/runtime|the Wayland display \"$wayland\" (WAYLAND_DISPLAY) or the X display \":$x\" (DISPLAY)"
)
failed=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name settings expected <<<"$entry"
    environment=()
    [ -z "$settings" ] || environment+=("$settings")
    case $expected in *'(DISPLAY)'*) environment+=("DISPLAY=:$x") ;; esac
    case $expected in *'(WAYLAND_DISPLAY)'*) environment+=("WAYLAND_DISPLAY=$wayland") ;; esac
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE -u XDG_RUNTIME_DIR \
        "${environment[@]}" timeout 60 "$program" 2>&1)
    status=$?
    lines=$(printf '%s\n' "$output" | grep -c .)
    if [ "$status" -eq 1 ] && [ "$lines" -eq 1 ] && [[ $output == Velmora* ]] &&
        [[ $output == *"$expected"* ]]; then
        echo "ok: $name: status 1: $output"
    else
        echo "FAIL: $name (${environment[*]}): status $status, $lines lines, wanted one with: $expected"
        printf '%s\n' "$output"
        failed=1
    fi
done
exit "$failed"
