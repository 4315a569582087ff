#!/usr/bin/env bash
# Runs startup_bench.exe under Wine on an Xvfb of its own at 96 dpi, in a Wine
# prefix of its own whose wineserver is started first and kept alive, so that
# neither Xvfb's nor Wine's own start-up is timed. While each program idles,
# reads from the Linux side the resident memory of the Wine process running
# it (VmRSS, and its anonymous, file and shared parts, and Pss) and prints
# their medians beside the working set that Windows reports.
#
#   bench/win32/startup_bench.sh [BUILD_DIR [RUNS]]
#   e.g. bench/win32/startup_bench.sh build/windows-bench 10                  (all cores)
#        taskset -c 0,1 bench/win32/startup_bench.sh build/windows-bench 10   (two cores)
#
# BUILD_DIR is a build of the windows-bench preset, with the targets Velmora,
# bare_window, same_controls and startup_bench (default build/windows-bench). Under taskset
# the Xvfb, the wineserver and every Wine process inherit the cores.
# BENCH_WINEPREFIX (default /tmp/bench2-wine) names the prefix; the Xvfb takes
# a free display itself.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build/windows-bench}" && pwd)
runs=${2:-10}
hold_ms=300 # each program stays open this long after its line, for the reading here

velmora=$build/ui/win32/Velmora.exe
bare=$build/bench/win32/bare_window.exe
same=$build/bench/win32/same_controls.exe
bench=$build/bench/win32/startup_bench.exe
for exe in "$velmora" "$bare" "$same" "$bench"; do
    [ -f "$exe" ] || { echo "startup_bench.sh: $exe is not built" >&2; exit 2; }
done

export WINEPREFIX=${BENCH_WINEPREFIX:-/tmp/bench2-wine}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    wineserver -k 2>/dev/null || true # this prefix's server and its processes only
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

source "$root/tests/lib/checks.sh"
start_xvfb "$work" -screen 0 1600x1200x24 -dpi 96 -noreset || { echo "startup_bench.sh: Xvfb did not start" >&2; exit 1; }

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "startup_bench.sh: making the prefix $WINEPREFIX"
    wineboot -i >"$work/wineboot.log" 2>&1
    wineserver -w
fi
# A server of this prefix left over from elsewhere would not have our cores.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
wineserver -p
# Boots the prefix's services and sets 96 dpi, before anything is timed.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1

echo "startup_bench.sh: $(wine --version), prefix $WINEPREFIX, display $DISPLAY, cores $(taskset -pc $$ | sed 's/.*: //')"

# The Linux process running NAME.exe in this prefix (its name is the exe's).
wine_process() {
    local pid
    # The kernel keeps the first 15 characters of a process's name.
    for pid in $(pgrep -x "${1:0:15}"); do
        # Other prefixes may run a Velmora.exe too; a process may end meanwhile.
        if { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then
            echo "$pid"
        fi
    done
}

field() { awk -v key="$1:" '$1 == key { print $2 }' "$2"; }

# Each line of a counted run is printed while the program idles, before it is
# closed: read its process's memory then.
cd "$build"
set +e
wine "$bench" "$velmora" "$bare" "$same" "$runs" "$hold_ms" 2>"$work/bench.err" | while IFS= read -r line; do
    line=${line%$'\r'}
    echo "$line"
    case $line in
    run\ *Velmora\ *) name=Velmora exe=Velmora.exe ;;
    run\ *bare\ window\ *) name=bare exe=bare_window.exe ;;
    run\ *same\ controls\ *) name=same exe=same_controls.exe ;;
    *) continue ;;
    esac
    pids=$(wine_process "$exe")
    if [ "$(echo "$pids" | wc -w)" -ne 1 ]; then
        echo "  (no single Linux process for $exe: '$pids')"
        continue
    fi
    status=/proc/$pids/status
    pss=$(awk '$1 == "Pss:" { print $2 }' "/proc/$pids/smaps_rollup" 2>/dev/null || echo 0)
    echo "$name $(field VmRSS "$status") $(field RssAnon "$status") $(field RssFile "$status") $(field RssShmem "$status") ${pss:-0}" >>"$work/rss"
    echo "       Linux pid $pids: VmRSS $(field VmRSS "$status") KiB (anon $(field RssAnon "$status"), file $(field RssFile "$status"), shmem $(field RssShmem "$status")), Pss ${pss:-0} KiB"
done
status=${PIPESTATUS[0]}
set -e
if [ -s "$work/bench.err" ]; then
    sed 's/^/  wine: /' "$work/bench.err" | head -20
fi
[ "$status" -eq 0 ] || { echo "startup_bench.sh: startup_bench.exe failed ($status)" >&2; exit "$status"; }
[ -s "$work/rss" ] || { echo "startup_bench.sh: no Linux-side readings" >&2; exit 1; }

# Medians, lowest and highest of each column, and Velmora / each floor; VmRSS
# against the window of the same controls judged by the goal of 1.05.
echo
echo "Linux side, medians of $runs runs in KiB (lowest-highest)"
spread() { # NAME COLUMN: median, lowest, highest
    awk -v n="$1" -v c="$2" '$1 == n { print $c }' "$work/rss" | sort -n |
        awk '{ a[NR] = $1 } END { m = NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2; print m, a[1], a[NR] }'
}
summary() { # COLUMN LABEL
    echo "$(spread Velmora "$1") $(spread bare "$1") $(spread same "$1")" | awk -v label="$2" '{
        printf "%-12s Velmora %8.0f (%.0f-%.0f)   bare %8.0f (%.0f-%.0f) ratio %.3f   same controls %8.0f (%.0f-%.0f) ratio %.3f%s\n",
            label, $1, $2, $3, $4, $5, $6, ($4 > 0 ? $1 / $4 : 0), $7, $8, $9, ($7 > 0 ? $1 / $7 : 0),
            (label == "VmRSS" ? sprintf("  %s the goal of 1.05", ($7 > 0 && $1 / $7 <= 1.05) ? "meets" : "misses") : "") }'
}
summary 2 VmRSS
summary 3 RssAnon
summary 4 RssFile
summary 5 RssShmem
summary 6 Pss
