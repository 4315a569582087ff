#!/usr/bin/env bash
# Velmora started with no display to show its window on says so in one line
# and exits with a failure status, instead of Qt's screenful of plugin errors.
set -u
program=$1
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 "$program" 2>&1)
status=$?
lines=$(printf '%s\n' "$output" | grep -c .)
if [ "$status" -ne 0 ] && [ "$status" -ne 124 ] && [ "$lines" -eq 1 ] &&
    printf '%s' "$output" | grep -q 'DISPLAY nor WAYLAND_DISPLAY'; then
    echo "ok: one line, status $status: $output"
    exit 0
fi
echo "FAIL: status $status, $lines lines:"
printf '%s\n' "$output"
exit 1
