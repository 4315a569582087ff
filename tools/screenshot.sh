#!/usr/bin/env bash
# Takes the README's screenshot: Velmora on its own Xvfb at 96 dpi, the first
# example typed in and calculated, the window saved as a PNG.
#   screenshot.sh VELMORA OUTPUT.png [DPI]
set -euo pipefail
program=$(realpath "$1")
output=$2
dpi=${3:-96}

display=""
for n in $(seq 90 199); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "screenshot: no free X display" >&2; exit 1; }

Xvfb "$display" -screen 0 1280x1024x24 -dpi "$dpi" -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$velmora" "$xvfb" 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
echo "Xft.dpi: $dpi" | xrdb -nocpp -merge

LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 "$program" >/dev/null 2>&1 &
velmora=$!
window=$(xdotool search --sync --onlyvisible --name 'Velmora V1.1' | head -n 1)
xdotool type --delay 10 300
xdotool key Tab type --delay 10 400
xdotool key Tab type --delay 10 60
xdotool key Tab key space
sleep 0.5 # the repaint after Calculate
import -window "$window" "$output"
echo "screenshot: $output"
