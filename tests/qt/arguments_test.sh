#!/usr/bin/env bash
# Velmora started with toolkit arguments must start as usual and keep running
# until it is stopped; it is stopped here after two seconds.
set -u
program=$1
# A "nothing happened" check: a program that the arguments stopped would
# have ended well within the two seconds it is given (it ends at once).
env -u DISPLAY -u WAYLAND_DISPLAY timeout 2 "$program" -platform xcb -geometry 10x10+0+0 -style windows -reverse
status=$?
if [ "$status" -eq 124 ]; then
    echo "ok: still running with arguments after 2 s"
    exit 0
fi
echo "FAIL: exited with status $status instead of running"
exit 1
