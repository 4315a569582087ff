#!/usr/bin/env bash
# The Windows packages as a user gets them. CPack makes both anew from the
# build; the ZIP holds Velmora.exe and nothing else. The installer runs
# silently on a fresh Windows (a new Wine prefix on an Xvfb of its own) and
# leaves the program, a Start menu shortcut and an entry in Programs and
# Features; the shortcut starts the program, whose window shows and closes
# again; the uninstaller, run as Programs and Features runs it, takes all of
# it away.
#   packages_test.sh BUILD_DIR
set -uo pipefail
build_dir=$(cd "$1" && pwd)
failures=0
ok() { echo "ok: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
finish() {
    echo
    echo "windows packages: $failures failed"
    [ "$failures" -eq 0 ] || exit 1
    exit 0
}

for tool in cpack makensis wine wineboot wineserver winepath Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (run tools/setup.sh)"
        exit 77
    fi
done

# The version users see, project()'s as the build wrote it.
version=$(sed -n 's/^inline constexpr std::string_view versionText = "\(.*\)";$/\1/p' \
    "$build_dir/generated/include/velmora/version.h")
[ -n "$version" ] || { fail "no version in $build_dir/generated/include/velmora/version.h"; finish; }

# In the build folder, not /tmp: a prefix takes half a gigabyte.
work=$(mktemp -d "$build_dir/packages-test.XXXXXX") || exit 1
export WINEPREFIX=$work/wine WINEDEBUG=-all
# No Mono or Gecko install prompts, and no menu entries on the desktop of the
# user running the test for what is installed into the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
xvfb_pid=
cleanup() {
    wineserver -k 2>/dev/null
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# --- The packages.
if ! (cd "$build_dir" && cpack -B "$work/packages") >"$work/cpack.log" 2>&1; then
    fail "cpack"
    cat "$work/cpack.log"
    finish
fi
zips=("$work"/packages/*.zip)
setups=("$work"/packages/*-setup.exe)
[ -f "${zips[0]}" ] && ok "ZIP made: ${zips[0]##*/}" || fail "no ZIP made"
[ -f "${setups[0]}" ] && ok "installer made: ${setups[0]##*/}" || fail "no installer made"
[ "$failures" -eq 0 ] || finish
zip=${zips[0]}
setup=${setups[0]}

mkdir "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$zip")
contents=$(cd "$work/zip" && find . -type f | sed 's|^\./||' | sort)
zipped_exe=$work/zip/$contents
if [ "$(wc -l <<<"$contents")" -eq 1 ] && [[ $contents == */Velmora.exe ]]; then
    ok "ZIP holds one file: $contents"
else
    fail "ZIP holds other than Velmora.exe alone: $(tr '\n' ' ' <<<"$contents")"
fi

# --- A fresh Windows: an X server of its own (Xvfb picks a free display),
# then the prefix.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    fail "Xvfb did not start"
    cat "$work/xvfb.log"
    finish
fi
export DISPLAY=:$(head -n 1 "$work/display")
unset WAYLAND_DISPLAY
timeout 300 wineboot -i >"$work/wineboot.log" 2>&1 || { fail "wineboot"; cat "$work/wineboot.log"; finish; }

# A Windows path, answered by Wine; a Windows path as a path here.
windows() { wine cmd /c echo "$1" 2>/dev/null | tr -d '\r'; }
unix_path() { winepath -u "$1" 2>/dev/null | tr -d '\r'; }
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora'
# A value of the uninstall entry, in the registry view of 32-bit programs.
value() {
    wine reg query "$key" /v "$1" /reg:32 2>/dev/null | tr -d '\r' |
        sed -n "s/^[[:space:]]*$1[[:space:]]\{1,\}REG_[A-Z_]*[[:space:]]\{1,\}//p"
}

program_files=$(wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion' /v ProgramFilesDir /reg:32 2>/dev/null |
    tr -d '\r' | sed -n 's/^[[:space:]]*ProgramFilesDir[[:space:]]\{1,\}REG_SZ[[:space:]]\{1,\}//p')
instdir="$program_files\\Velmora"
shortcut="$(windows '%ProgramData%')\\Microsoft\\Windows\\Start Menu\\Programs\\Velmora.lnk"
exe_here=$(unix_path "$instdir\\Velmora.exe")
uninstaller_here=$(unix_path "$instdir\\Uninstall.exe")
shortcut_here=$(unix_path "$shortcut")
if [ -z "$program_files" ] || [ -z "$exe_here" ] || [ -z "$shortcut_here" ]; then
    fail "Wine did not name Program Files or the Start menu"
    finish
fi

# --- Install.
timeout 120 wine "$setup" /S
status=$?
[ "$status" -eq 0 ] && ok "installer /S exits 0" || fail "installer /S exits $status"
[ -f "$exe_here" ] && ok "installed $instdir\\Velmora.exe" || fail "no $instdir\\Velmora.exe"
[ -f "$uninstaller_here" ] && ok "installed $instdir\\Uninstall.exe" || fail "no $instdir\\Uninstall.exe"
cmp -s "$exe_here" "$zipped_exe" && ok "installed Velmora.exe is the ZIP's" ||
    fail "installed Velmora.exe differs from the ZIP's"
[ -f "$shortcut_here" ] && ok "Start menu shortcut $shortcut" || fail "no Start menu shortcut $shortcut"

# name|the value it must have
while IFS='|' read -r name expected; do
    actual=$(value "$name")
    [ "$actual" = "$expected" ] && ok "Programs and Features: $name = $actual" ||
        fail "Programs and Features: $name is \"$actual\", not \"$expected\""
done <<EOF
DisplayName|Velmora
DisplayVersion|$version
Publisher|Velmora
DisplayIcon|$instdir\\Velmora.exe,0
InstallLocation|$instdir
UninstallString|"$instdir\\Uninstall.exe"
QuietUninstallString|"$instdir\\Uninstall.exe" /S
EOF

# --- Start it as from the Start menu: its window shows, and the program ends
# on WM_CLOSE, as from the title bar's close button.
timeout 60 wine start "$shortcut" >"$work/start.log" 2>&1
status=$?
[ "$status" -eq 0 ] && ok "the shortcut opens" || { fail "the shortcut does not open ($status)"; cat "$work/start.log"; }
window=
for _ in $(seq 120); do
    window=$(xdotool search --onlyvisible --name '^Velmora V1\.1$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.5
done
if [ -n "$window" ]; then
    ok "the shortcut starts Velmora: window \"Velmora V1.1\" shows"
    # Wine names the process behind the window.
    pid=$(xdotool getwindowpid "$window" 2>/dev/null)
    sleep 1
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        ok "Velmora keeps running"
        wine taskkill /im Velmora.exe >/dev/null 2>&1
        for _ in $(seq 60); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.5
        done
        ! kill -0 "$pid" 2>/dev/null && ok "Velmora ends when its window is closed" ||
            fail "Velmora still runs 30 s after its window was closed"
    else
        fail "Velmora ended by itself after showing its window"
    fi
    [ -z "$(xdotool search --onlyvisible --name '^Velmora V1\.1$' 2>/dev/null)" ] && ok "its window is gone" ||
        fail "its window is still there"
else
    fail "no window \"Velmora V1.1\" within 60 s of opening the shortcut"
fi
wine taskkill /f /im Velmora.exe >/dev/null 2>&1

# --- Uninstall as Programs and Features does. The uninstaller copies itself
# to the temporary folder, starts the copy and returns; the copy removes the
# files. Every process of the prefix has ended when wineserver -w returns.
timeout 120 wine "$uninstaller_here" /S
status=$?
[ "$status" -eq 0 ] && ok "uninstaller /S exits 0" || fail "uninstaller /S exits $status"
timeout 120 wineserver -w || fail "the prefix's processes did not end within 120 s of uninstalling"
# here|as Windows names it
while IFS='|' read -r here name; do
    [ ! -e "$here" ] && ok "removed $name" || fail "left behind: $name"
done <<EOF
$exe_here|$instdir\Velmora.exe
$uninstaller_here|$instdir\Uninstall.exe
$(dirname "$exe_here")|the folder $instdir
$shortcut_here|$shortcut
EOF
wine reg query "$key" /reg:32 >/dev/null 2>&1 && fail "the Programs and Features entry is still there" ||
    ok "removed the Programs and Features entry"

finish
