#!/usr/bin/env bash
# Runs the end-to-end test with Debian's Python (the one that sees
# python3-pyatspi), which makes its own X servers, D-Bus session and
# accessibility bus; a missing tool is a visible skip.
set -u
here=$(dirname "$0")
if [ ! -x /usr/bin/python3 ]; then
    echo "SKIP: /usr/bin/python3 is not installed (run tools/setup.sh)"
    exit 77
fi
exec /usr/bin/python3 "$here/velmora_e2e.py" "$1" 2> >(grep -v -e 'dbus-daemon\[' -e 'SpiRegistry' >&2)
