#!/usr/bin/env bash
# The Wine prefix the Windows test programs run in (WINEPREFIX, set by CTest):
# made on the first run, brought up to date after an upgrade of Wine, and
# otherwise ready in a second. No display: the programs run here need none.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX is not set}"
for tool in wine wineboot wineserver; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (run tools/setup.sh)"
        exit 77
    fi
done
# wineboot returns once the prefix works; the Mono and Gecko installs and the
# desktop menu entries are kept out by WINEDLLOVERRIDES.
if [ -f "$WINEPREFIX/system.reg" ]; then
    echo "prefix $WINEPREFIX: present"
    wineboot -i
else
    # A new prefix's registry reaches the disk when its wineserver ends: made
    # whole now, an interrupted test run cannot leave half a prefix behind.
    echo "prefix $WINEPREFIX: creating"
    wineboot -i
    wineserver -w
fi
[ -f "$WINEPREFIX/system.reg" ] || { echo "FAIL: wineboot made no prefix at $WINEPREFIX"; exit 1; }
echo "ok: prefix ready ($(wine --version))"
