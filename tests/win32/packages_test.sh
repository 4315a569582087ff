#!/usr/bin/env bash
# The Windows packages as a user gets them. CPack makes both anew from the
# build; the ZIP holds Velmora.exe, Velmora's copyright and the notices of
# what is linked into it, and the installer puts the same three in its folder. The installer runs
# silently on a fresh Windows (a new Wine prefix on an Xvfb of its own) and
# leaves the program, a Start menu shortcut and an entry in Programs and
# Features; the shortcut starts the program, whose window shows and closes
# again. While Velmora runs from there, the silent uninstaller and installer
# stop, change nothing and leave it running; run by a user, each asks, closes
# it and does its work. Installed again, the uninstaller, run as Programs
# and Features runs it, takes all of it away. Every uninstall is run in
# each way it is started, the entry's command lines as a deployment tool runs
# them (run_registered.exe) and Uninstall.exe /S as typed, and is waited for:
# its status is 32 and all is still there, or 0 and all is gone.
#   packages_test.sh BUILD_DIR SOURCE_DIR RUN_REGISTERED_EXE
set -uo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
run_registered=$3
source "$(dirname "$0")/../lib/checks.sh"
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
# The installer's version record (UTF-16 strings): the copyright that
# packaging/copyright states.
copyright="Copyright $(sed -n 's/^Copyright: *//p' "$(dirname "$0")/../../packaging/copyright" 2>/dev/null | head -n 1)"
[ "$(strings -e l "$setup" | grep -A 1 -x 'LegalCopyright' | tail -n 1)" = "$copyright" ] &&
    ok "installer: LegalCopyright \"$copyright\"" || fail "installer: no LegalCopyright \"$copyright\""
# makensis runs with -WX, so each warning fails the build; one disabled in
# the script needs its reason on the comment line above it, naming it.
nsi=$(dirname "$0")/../../packaging/velmora.nsi
unexplained=$(awk '/^[[:space:]]*!pragma[[:space:]]+warning[[:space:]]+disable/ {
    n = $NF; if (previous !~ /^[[:space:]]*;/ || index(previous, n) == 0) print "line " NR ": " $0 }
    { previous = $0 }' "$nsi")
[ -z "$unexplained" ] && ok "installer script: no NSIS warning disabled without its reason beside it" ||
    fail "installer script: NSIS warnings disabled without a reason: $unexplained"

mkdir "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$zip")
contents=$(cd "$work/zip" && find . -type f | sed 's|^\./||' | sort)
top=$(sed -n 's|/Velmora\.exe$||p' <<<"$contents")
zipped_exe=$work/zip/$top/Velmora.exe
zip_wanted=$(printf '%s\n' "$top/COPYRIGHT.txt" "$top/NOTICES.txt" "$top/Velmora.exe")
if [ -n "$top" ] && [ "$contents" = "$zip_wanted" ]; then
    ok "ZIP holds Velmora.exe, COPYRIGHT.txt and NOTICES.txt: $(tr '\n' ' ' <<<"$contents")"
else
    fail "ZIP holds other than Velmora.exe, COPYRIGHT.txt and NOTICES.txt: $(tr '\n' ' ' <<<"$contents")"
fi
# Velmora's own copyright, and the notice of each component the static link
# put inside Velmora.exe, with its licence text.
cmp -s "$work/zip/$top/COPYRIGHT.txt" <(sed 's/$/\r/' "$source_dir/packaging/copyright") &&
    ok "ZIP: COPYRIGHT.txt is packaging/copyright, its lines ended by CR LF" ||
    fail "ZIP: COPYRIGHT.txt is not packaging/copyright with CR LF line ends"
# Every line of both ends in CR LF, so that every Notepad shows them as lines.
for notice in COPYRIGHT.txt NOTICES.txt; do
    file=$work/zip/$top/$notice
    if [ -s "$file" ] && cmp -s "$file" <(sed 's/\r$//; s/$/\r/' "$file"); then
        ok "ZIP: every line of $notice ends in CR LF ($(grep -c '' "$file") lines)"
    else
        fail "ZIP: $notice has a line not ended by CR LF"
    fi
done
# The installer's own parts (NSIS's stub, its LZMA decompressor and the
# UserInfo plugin) are named there too, under the installer's heading.
for notice in '^\* libstdc++ [0-9]' '^\* libgcc [0-9]' '^\* winpthreads [0-9]' '^\* gdtoa [0-9]' \
    'Licence: LicenseRef-Lucent-gdtoa' 'LUCENT DISCLAIMS ALL WARRANTIES' 'GNU GENERAL PUBLIC LICENSE' \
    'GCC RUNTIME LIBRARY EXCEPTION' 'Velmora is proprietary software' '^The installer .* carry' \
    '^\* nsis-stub [0-9]' '^\* nsis-lzma [0-9]' 'Licence: CPL-1.0 WITH LZMA-exception' '^\* nsis-userinfo [0-9]' \
    'Common Public License version 1.0'; do
    grep -q -- "$notice" "$work/zip/$top/NOTICES.txt" && ok "ZIP: NOTICES.txt has \"$notice\"" ||
        fail "ZIP: NOTICES.txt lacks \"$notice\""
done

# --- A fresh Windows: an X server of its own (Xvfb picks a free display),
# then the prefix.
if ! start_xvfb "$work" -noreset -screen 0 1280x1024x24 2>&1; then
    fail "Xvfb did not start"
    finish
fi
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
[ -f "${uninstaller_here%.exe}.dat" ] && ok "installed $instdir\\Uninstall.dat, the uninstaller Uninstall.exe runs" ||
    fail "no $instdir\\Uninstall.dat"
cmp -s "$uninstaller_here" "$build_dir/packaging/uninstall/Uninstall.exe" &&
    ok "installed Uninstall.exe is the build's" || fail "installed Uninstall.exe differs from the build's"
for notice in COPYRIGHT.txt NOTICES.txt; do
    cmp -s "$(dirname "$exe_here")/$notice" "$work/zip/$top/$notice" && ok "installed $instdir\\$notice, the ZIP's" ||
        fail "no $instdir\\$notice as the ZIP has it"
done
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
    sleep 0.5 # a poll, until the deadline
done
if [ -n "$window" ]; then
    ok "the shortcut starts Velmora: window \"Velmora V1.1\" shows"
    # Wine names the process behind the window.
    pid=$(xdotool getwindowpid "$window" 2>/dev/null)
    # Settling before a "nothing happened" check: a program that ends by
    # itself once shown would have had a second to do so.
    sleep 1
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        ok "Velmora keeps running"
        wine taskkill /im Velmora.exe >/dev/null 2>&1
        for _ in $(seq 120); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.5 # a poll, until the deadline
        done
        ! kill -0 "$pid" 2>/dev/null && ok "Velmora ends when its window is closed" ||
            fail "Velmora still runs 60 s after its window was closed"
    else
        fail "Velmora ended by itself after showing its window"
    fi
    [ -z "$(xdotool search --onlyvisible --name '^Velmora V1\.1$' 2>/dev/null)" ] && ok "its window is gone" ||
        fail "its window is still there"
else
    fail "no window \"Velmora V1.1\" within 60 s of opening the shortcut"
fi
wine taskkill /f /im Velmora.exe >/dev/null 2>&1

# --- While Velmora runs from where it was installed.
# A visible window whose name matches, within 60 s: its id in $window.
wait_window() {
    window=
    for _ in $(seq 120); do
        window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1)
        [ -n "$window" ] && return 0
        sleep 0.5 # a poll, until the deadline
    done
    return 1
}
# The process behind a Velmora window that shows within 60 s, in $velmora_pid.
find_velmora() {
    velmora_pid=
    wait_window '^Velmora V1\.1$' && velmora_pid=$(xdotool getwindowpid "$window" 2>/dev/null)
    [ -n "$velmora_pid" ]
}
# Whether Velmora has ended within 60 s.
velmora_ends() {
    for _ in $(seq 120); do
        kill -0 "$velmora_pid" 2>/dev/null || return 0
        sleep 0.5 # a poll, until the deadline
    done
    return 1
}
# The processes of this prefix whose command line matches the pattern.
prefix_processes() {
    local process
    for process in /proc/[0-9]*; do
        tr '\0' ' ' 2>/dev/null <"$process/cmdline" | grep -q -- "$1" &&
            tr '\0' '\n' 2>/dev/null <"$process/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
            echo "${process#/proc/}"
    done
}
# The uninstaller's copy that Uninstall.exe runs from the temporary folder.
uninstaller_copy='Velmora-uninstall-[0-9-]*.Uninstaller\.exe'
# Presses a key in the newest window whose name matches, once that many
# such windows show (within 60 s).
press() {
    local windows=
    for _ in $(seq 120); do
        windows=$(xdotool search --onlyvisible --name "$1" 2>/dev/null)
        [ "$(grep -c . <<<"$windows")" -ge "$2" ] && break
        sleep 0.5 # a poll, until the deadline
    done
    [ "$(grep -c . <<<"$windows")" -ge "$2" ] || return 1
    xdotool windowfocus --sync "$(tail -n 1 <<<"$windows")" 2>/dev/null && xdotool key "$3"
}
# Presses Return in the window that matches until the processes that match
# have ended (60 s): the last page's button, once the work is done.
finish_with_return() {
    for _ in $(seq 60); do
        [ -n "$(prefix_processes "$2")" ] || return 0
        press "$1" 1 Return
        # How long a press is given to end the processes before the next:
        # their end is what is awaited.
        sleep 1
    done
    return 1
}
# Whether all of the installation is still there, Velmora.exe untouched.
check_installed() {
    local lost=
    [ -f "$exe_here" ] && cmp -s "$exe_here" "$zipped_exe" || lost+=" Velmora.exe"
    [ "$(stat -c %z "$exe_here" 2>/dev/null)" = "$written" ] || lost+=" (Velmora.exe written)"
    [ -f "$uninstaller_here" ] || lost+=" Uninstall.exe"
    [ -f "${uninstaller_here%.exe}.dat" ] || lost+=" Uninstall.dat"
    [ -f "$shortcut_here" ] || lost+=" the shortcut"
    [ "$(value UninstallString)" = "\"$instdir\\Uninstall.exe\"" ] || lost+=" the Programs and Features entry"
    [ -z "$lost" ] && ok "$1: all of it still installed" || fail "$1: lost$lost"
}
# Whether all of it is gone.
check_removed() {
    local here name
    # here|as Windows names it
    while IFS='|' read -r here name; do
        [ ! -e "$here" ] && ok "$1: removed $name" || fail "$1: left behind: $name"
    done <<EOF
$exe_here|$instdir\Velmora.exe
$uninstaller_here|$instdir\Uninstall.exe
${uninstaller_here%.exe}.dat|$instdir\Uninstall.dat
$(dirname "$exe_here")|the folder $instdir
$shortcut_here|$shortcut
EOF
    wine reg query "$key" /reg:32 >/dev/null 2>&1 && fail "$1: the Programs and Features entry is still there" ||
        ok "$1: removed the Programs and Features entry"
}

# Silent, nobody can be asked: each stops with status 32, changing nothing,
# and Velmora runs on, however the uninstaller is started: its quiet command
# line as a deployment tool runs it, and Uninstall.exe /S as typed, from a
# batch file (cmd waits there for a program with a window, as it does not at
# its prompt) and as wine starts it.
printf '@"%s\\Uninstall.exe" /S\r\n' "$instdir" >"$(unix_path 'C:\')/uninstall.bat"
wine "$instdir\\Velmora.exe" >/dev/null 2>&1 &
find_velmora && ok "Velmora started from $instdir" || fail "Velmora did not start from $instdir"
written=$(stat -c %z "$exe_here")
refused() {
    local name=$1 wanted=$2
    shift 2
    timeout 120 wine "$@"
    status=$?
    for _ in $(seq 240); do
        [ -z "$(prefix_processes "$uninstaller_copy")" ] && break
        sleep 0.5 # a poll, until the deadline
    done
    [ "$status" -eq "$wanted" ] && ok "$name while Velmora runs: exits $status" ||
        fail "$name while Velmora runs: exits $status, not $wanted"
    check_installed "$name while Velmora runs"
    kill -0 "$velmora_pid" 2>/dev/null && ok "$name while Velmora runs: Velmora still runs" ||
        fail "$name while Velmora runs: Velmora was ended"
}
refused "QuietUninstallString as a deployment tool runs it" 32 "$run_registered" QuietUninstallString
refused "Uninstall.exe /S from a batch file" 32 cmd /c 'C:\uninstall.bat'
refused "Uninstall.exe /S" 32 "$uninstaller_here" /S
refused "installer /S" 32 "$setup" /S

# A user installs over it: Install on the folder's page, then OK to the
# question. The installer closes Velmora, writes the new one in its place,
# and Finish starts it.
setup_window="^Velmora ${version//./\\.} Setup"
uninstall_window="^Velmora ${version//./\\.} Uninstall"
uninstaller_written=$(stat -c %z "$uninstaller_here")
shortcut_written=$(stat -c %z "$shortcut_here")
timeout 180 wine "$setup" >/dev/null 2>&1 &
setup_pid=$!
press "$setup_window" 1 Return && press "$setup_window" 2 Return &&
    ok "installer over a running Velmora asks to close it" || fail "installer over a running Velmora asks nothing"
velmora_ends && ok "installer closes Velmora once the user agrees" || fail "installer left Velmora running"
# Done once the uninstaller and then the shortcut are written again, all but
# the registry.
for _ in $(seq 120); do
    [ "$(stat -c %z "$uninstaller_here" 2>/dev/null)" != "$uninstaller_written" ] &&
        [ "$(stat -c %z "$shortcut_here" 2>/dev/null)" != "$shortcut_written" ] && break
    sleep 0.5 # a poll, until the deadline
done
finish_with_return "$setup_window" 'velmora-.*-setup\.exe' || fail "the installer's last page did not finish"
wait "$setup_pid"
status=$?
[ "$status" -eq 0 ] && ok "installer over a running Velmora exits 0" ||
    fail "installer over a running Velmora exits $status"
[ "$(stat -c %z "$exe_here" 2>/dev/null)" != "$written" ] && cmp -s "$exe_here" "$zipped_exe" &&
    ok "installer wrote Velmora.exe anew" || fail "installer did not write Velmora.exe anew"
find_velmora && ok "Finish starts the new Velmora" || fail "Finish did not start Velmora"

# A user uninstalls it from Programs and Features, which runs its
# UninstallString: Uninstall, then OK to the question, then Close. The
# uninstaller closes Velmora and takes all away, before it returns 0.
timeout 180 wine "$run_registered" UninstallString &
uninstall_pid=$!
press "$uninstall_window" 1 Return && press "$uninstall_window" 2 Return &&
    ok "uninstaller of a running Velmora asks to close it" || fail "uninstaller of a running Velmora asks nothing"
velmora_ends && ok "uninstaller closes Velmora once the user agrees" || fail "uninstaller left Velmora running"
# Done once the folder has gone, and then the Programs and Features entry.
for _ in $(seq 120); do
    [ -e "$(dirname "$exe_here")" ] || wine reg query "$key" /reg:32 >/dev/null 2>&1 || break
    sleep 0.5 # a poll, until the deadline
done
finish_with_return "$uninstall_window" "$uninstaller_copy" || fail "the uninstaller's last page did not close"
wait "$uninstall_pid"
status=$?
[ "$status" -eq 0 ] && ok "UninstallString of a running Velmora exits 0" ||
    fail "UninstallString of a running Velmora exits $status"
check_removed "UninstallString of a running Velmora"
timeout 120 wineserver -w || fail "the prefix's processes did not end within 120 s of uninstalling"

# --- Installed again and uninstalled silently, in each way it is started:
# all is gone once it returns 0. Every process of the prefix has ended when
# wineserver -w returns.
removed() {
    local name=$1
    shift
    timeout 120 wine "$setup" /S
    status=$?
    [ "$status" -eq 0 ] && ok "installer /S again, for $name: exits 0" ||
        fail "installer /S again, for $name: exits $status"
    timeout 120 wine "$@"
    status=$?
    [ "$status" -eq 0 ] && ok "$name exits 0" || fail "$name exits $status"
    check_removed "$name"
    timeout 120 wineserver -w || fail "the prefix's processes did not end within 120 s of $name"
}
removed "QuietUninstallString as a deployment tool runs it" "$run_registered" QuietUninstallString
removed "Uninstall.exe /S from a batch file" cmd /c 'C:\uninstall.bat'
removed "Uninstall.exe /S" "$uninstaller_here" /S

finish
