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
xvfb_pid=
velmora=
cleanup() {
    if [ -n "$velmora" ]; then kill "$velmora" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/../tests/lib/checks.sh"
start_xvfb "$work" -screen 0 1280x1024x24 -dpi "$dpi" -noreset || { echo "screenshot: Xvfb did not start" >&2; exit 1; }
echo "Xft.dpi: $dpi" | xrdb -nocpp -merge

LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 "$program" >"$work/velmora.log" 2>&1 &
velmora=$!
# Its window, for up to 60 s.
window=
for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --name '^Velmora V1\.1$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    kill -0 "$velmora" 2>/dev/null || break
    sleep 0.1 # a poll, until the deadline
done
[ -n "$window" ] || { cat "$work/velmora.log" >&2; echo "screenshot: Velmora showed no window within 60 s" >&2; exit 1; }
# The keyboard given to the window, and that seen by the X server, before
# anything is typed (no window manager here gives it).
xdotool windowfocus --sync "$window"
xdotool type --delay 10 300
xdotool key Tab type --delay 10 400
xdotool key Tab type --delay 10 60
# The window as drawn once it has settled: a checksum of it that two
# readings in a row give (60 s at most; a reading takes its own time too).
settled() {
    local last='' now _
    for _ in $(seq 600); do
        now=$(import -window "$window" rgb:- | md5sum)
        [ "$now" = "$last" ] && break
        last=$now
        sleep 0.1 # between two readings, for a drawing under way to show as a change
    done
    echo "$now"
}
xdotool key Tab
before=$(settled)
xdotool key space
# Calculate's results drawn: the window changed, then settled (60 s at most).
after=$before
deadline=$((SECONDS + 60))
while [ "$SECONDS" -lt "$deadline" ]; do
    after=$(settled)
    [ "$after" != "$before" ] && break
    sleep 0.1 # a poll, until the deadline
done
[ "$after" != "$before" ] || { echo "screenshot: Calculate changed nothing in the window within 60 s" >&2; exit 1; }
# No time stamps in the file: the same window gives the same bytes.
import -window "$window" -strip -define png:exclude-chunks=date,time "$output"
echo "screenshot: $output"
