#!/usr/bin/env bash
# Runs the end-to-end test in a D-Bus session of its own, with Debian's Python
# (the one that sees python3-pyatspi); a missing tool is a visible skip.
set -u
here=$(dirname "$0")
if ! command -v dbus-run-session >/dev/null 2>&1; then
    echo "SKIP: dbus-run-session is not installed (run tools/setup.sh)"
    exit 77
fi
if [ ! -x /usr/bin/python3 ]; then
    echo "SKIP: /usr/bin/python3 is not installed (run tools/setup.sh)"
    exit 77
fi
exec dbus-run-session -- /usr/bin/python3 "$here/velmora_e2e.py" "$1" 2> >(grep -v -e 'dbus-daemon\[' -e 'SpiRegistry' >&2)
