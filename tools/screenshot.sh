#!/usr/bin/env bash
# Takes the README's screenshot: Velmora on its own Xvfb at 96 dpi, the first
# example typed in and calculated, the window saved as a PNG.
#   screenshot.sh VELMORA OUTPUT.png [DPI]
set -euo pipefail
program=$(realpath "$1")
output=$2
dpi=${3:-96}

# Safe to leave at any point: whatever was started is stopped.
work=$(mktemp -d)
xvfb=
velmora=
cleanup() {
    if [ -n "$velmora" ]; then kill "$velmora" 2>/dev/null || true; fi
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and tells which (-displayfd), once it
# takes connections: no race with the other X servers of this machine.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi "$dpi" -noreset -nolisten tcp \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; echo "screenshot: Xvfb did not start" >&2; exit 1; }
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY
echo "Xft.dpi: $dpi" | xrdb -nocpp -merge

LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 "$program" >"$work/velmora.log" 2>&1 &
velmora=$!
# Its window, for up to 20 s.
window=
for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name '^Velmora V1\.1$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    kill -0 "$velmora" 2>/dev/null || break
    sleep 0.1
done
[ -n "$window" ] || { cat "$work/velmora.log" >&2; echo "screenshot: Velmora showed no window" >&2; exit 1; }
xdotool type --delay 10 300
xdotool key Tab type --delay 10 400
xdotool key Tab type --delay 10 60
xdotool key Tab key space
sleep 0.5 # the repaint after Calculate
# No time stamps in the file: the same window gives the same bytes.
import -window "$window" -strip -define png:exclude-chunks=date,time "$output"
echo "screenshot: $output"
