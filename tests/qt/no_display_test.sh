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
# XDG_SESSION_TYPE, XDG_RUNTIME_DIR; spaces part its settings) | what the line
# must say | what it must not
cases=(
    "nothing set||neither DISPLAY nor WAYLAND_DISPLAY is set|"
    "no X server|DISPLAY=:$x|the X display \":$x\" (DISPLAY)|Wayland"
    "no Wayland server, no runtime folder|WAYLAND_DISPLAY=$wayland|the Wayland display \"$wayland\" (WAYLAND_DISPLAY)|X display"
    "no Wayland server in the runtime folder|WAYLAND_DISPLAY=$wayland XDG_RUNTIME_DIR=$work/runtime|the Wayland display \"$wayland\" (WAYLAND_DISPLAY)|X display"
    "neither server|WAYLAND_DISPLAY=$wayland DISPLAY=:$x XDG_RUNTIME_DIR=$work/runtime|the Wayland display \"$wayland\" (WAYLAND_DISPLAY) or the X display \":$x\" (DISPLAY)|"
    "platform wayland, no Wayland display named|QT_QPA_PLATFORM=wayland DISPLAY=:$x XDG_RUNTIME_DIR=$work/runtime|Qt's platform \"wayland\" (QT_QPA_PLATFORM) on the Wayland display \"wayland-0\" (the default: WAYLAND_DISPLAY is not set)|X display"
    "platform wayland, no Wayland server|QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=$wayland DISPLAY=:$x XDG_RUNTIME_DIR=$work/runtime|Qt's platform \"wayland\" (QT_QPA_PLATFORM) on the Wayland display \"$wayland\" (WAYLAND_DISPLAY)|X display"
    "platform xcb, no X server|QT_QPA_PLATFORM=xcb WAYLAND_DISPLAY=$wayland DISPLAY=:$x|Qt's platform \"xcb\" (QT_QPA_PLATFORM) on the X display \":$x\" (DISPLAY)|Wayland"
    "platform xcb, no X display named|QT_QPA_PLATFORM=xcb|Qt's platform \"xcb\" (QT_QPA_PLATFORM) on an X display (DISPLAY is not set)|Wayland"
)
clean=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE -u XDG_RUNTIME_DIR)
failed=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name settings expected unexpected <<<"$entry"
    read -r -a environment <<<"$settings"
    output=$("${clean[@]}" "${environment[@]}" timeout 60 "$program" 2>&1)
    status=$?
    lines=$(printf '%s\n' "$output" | grep -c .)
    if [ "$status" -eq 1 ] && [ "$lines" -eq 1 ] && [[ $output == Velmora* ]] &&
        [[ $output == *"$expected"* ]] && { [ -z "$unexpected" ] || [[ $output != *"$unexpected"* ]]; }; then
        echo "ok: $name: status 1: $output"
    else
        echo "FAIL: $name (${environment[*]}): status $status, $lines lines, wanted one with: $expected" \
            "${unexpected:+and without: $unexpected}"
        printf '%s\n' "$output"
        failed=1
    fi
done

# A stale WAYLAND_DISPLAY beside a working DISPLAY: the window opens on the X
# display, and nothing is printed of the Wayland display Qt tried first.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
    exec {displayfd}<> <(:)
    Xvfb -displayfd "$displayfd" -nolisten tcp -screen 0 1024x768x24 >/dev/null 2>&1 &
    xvfb=$!
    read -r -t 60 -u "$displayfd" number || number=
    exec {displayfd}>&-
    if [ -z "$number" ]; then
        echo "FAIL: stale WAYLAND_DISPLAY: Xvfb did not start"
        failed=1
    else
        "${clean[@]}" DISPLAY=":$number" WAYLAND_DISPLAY="$wayland" XDG_RUNTIME_DIR="$work/runtime" \
            "$program" >"$work/out" 2>&1 &
        velmora=$!
        if DISPLAY=":$number" timeout 60 xdotool search --sync --onlyvisible --name '^Velmora V1\.1$' >/dev/null; then
            shown=yes
        else
            shown=no
        fi
        kill "$velmora" 2>/dev/null
        wait "$velmora" 2>/dev/null
        if [ "$shown" = yes ] && [ ! -s "$work/out" ]; then
            echo "ok: stale WAYLAND_DISPLAY beside a working DISPLAY: the window opens, nothing printed"
        else
            echo "FAIL: stale WAYLAND_DISPLAY beside a working DISPLAY: window shown: $shown; printed:"
            cat "$work/out"
            failed=1
        fi
    fi
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
else
    echo "FAIL: stale WAYLAND_DISPLAY: Xvfb or xdotool missing"
    failed=1
fi
exit "$failed"
