#!/usr/bin/env bash
# Runs the Win32 driver against Velmora.exe under Wine, on an Xvfb and in a
# Wine prefix of this script's own: at 96 dpi, at 120 dpi, and at 96 dpi under
# a Russian locale (a comma for the decimal separator). The dpi is Wine's
# (HKCU\Control Panel\Desktop\LogPixels), set before each run with the
# wineserver restarted, so every process of the run starts at that dpi.
#
# The first prefix is a Windows without the bitmap "MS Sans Serif": the
# captions are in Liberation Sans. Wine registers that face for the code page
# of the locale (HKLM\...\Fonts "MS Sans Serif"="sserifer.fon" under a
# Cyrillic one, "sserife.fon", without Cyrillic, else), at every change of
# locale or dpi; Wine 10 then finds the file in its own font folder
# (/usr/share/wine/fonts, fonts-wine), Wine 8 only in the prefix's. So each
# run here takes that registration out again once the run's settings are in
# place.
#
# Then again in a second prefix that has the bitmap "MS Sans Serif" with
# Cyrillic letters, as Windows set up for Cyrillic has it (fonts-wine's
# sserifer.fon, beside sserife.fon): at 96 dpi, where it has both caption
# sizes, the captions are in it, under an English and under the Russian
# locale; at 120, 144 and 192 dpi, where it would be scaled, in Liberation
# Sans (no "Microsoft Sans Serif" under Wine), which those runs check with the
# window and its captions only. The face each run expects is stated here,
# with --face.
#
# And at 96, 120, 144 and 192 dpi, the icons of Velmora's window
# (check_icons), against the velmora.ico beside CHART_GIF (assets/).
#
#   driver_test.sh VELMORA_EXE DRIVER_EXE CHART_GIF WORK_DIR
#   driver_test.sh --screenshot OUT.png VELMORA_EXE DRIVER_EXE CHART_GIF WORK_DIR
#
# The second form leaves out the checks: it shows one Calculate (300, 400, 60)
# at 96 dpi and saves the window as it is on the screen.
#
# Prints the driver's "ok:"/"FAIL:" lines and ends with "N passed, N failed";
# exits 1 when a check failed, 77 (a visible skip) when a tool is missing or
# the Russian locale cannot be had, and nothing failed.
set -uo pipefail
source "$(dirname "$0")/../lib/checks.sh"

screenshot=
if [ "${1:-}" = --screenshot ]; then
    screenshot=$(realpath -m "$2")
    shift 2
fi
if [ $# -ne 4 ]; then
    echo "usage: $0 [--screenshot OUT.png] VELMORA_EXE DRIVER_EXE CHART_GIF WORK_DIR" >&2
    exit 2
fi
velmora=$(realpath "$1")
driver=$(realpath "$2")
chart=$(realpath "$3")
ico=$(dirname "$chart")/velmora.ico
work=$(realpath -m "$4")

skip() {
    echo "SKIP: $1"
    echo "0 passed, 0 failed"
    exit 77
}
for tool in wine wineboot wineserver Xvfb convert xdotool xprop; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (run tools/setup.sh)"
done
[ -z "$screenshot" ] || command -v import >/dev/null 2>&1 || skip "import (ImageMagick) is not installed"

mkdir -p "$work"
# The screenshot's prefix differs (Wine draws the frame there): a prefix of its own.
export WINEPREFIX=$work/wineprefix${screenshot:+-screenshot}
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
unset WAYLAND_DISPLAY

xvfb_pid=
# shellcheck disable=SC2317 # run by the trap
cleanup() {
    wineserver -k >/dev/null 2>&1
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
}
trap cleanup EXIT

# An X server of the run's own.
start_xvfb "$work" -screen 0 2048x1536x24 -noreset 2>&1 ||
    { echo "FAIL: Xvfb did not start"; echo "0 passed, 1 failed"; exit 1; }

# Windows paths of files here: Wine's Z: is the Unix root.
winpath() {
    local path=$1
    printf 'Z:%s' "${path//\//\\}"
}

# wine_at DPI LOCALE: the prefix at that dpi, with no wineserver left from
# before, passing for the Windows $windows (Wine's own setting, "win10" or
# "win7"). Every Wine process of a run starts under the run's locale: a
# process under another one writes that locale's settings back into the prefix.
wine_at() {
    wineserver -k >/dev/null 2>&1
    wineserver -w
    locale_env=(env LANG="$2" LC_ALL="$2")
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        "${locale_env[@]}" wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; return 1; }
    fi
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"LogPixels"=dword:%08x\n\n' "$1" \
        >"$work/settings.reg"
    printf '[HKEY_CURRENT_USER\\Software\\Wine]\n"Version"="%s"\n' "$windows" >>"$work/settings.reg"
    "${locale_env[@]}" wine regedit /S "$(winpath "$work/settings.reg")" >/dev/null 2>&1 || return 1
    # The wineserver writes the registry when it ends by itself; the next
    # process starts a new one, which reads the new dpi.
    wineserver -w
    [ "$bitmap_face" = absent ] || return 0
    # Wine registers its fonts anew when a process starts under another
    # locale or dpi than the last: this regedit, the first process at the
    # run's, does so before it takes the bitmap face out, and the run's own
    # processes find the registry as it leaves it.
    printf 'REGEDIT4\n\n[%s\\Windows NT\\CurrentVersion\\Fonts]\n"MS Sans Serif"=-\n\n' "$fonts_key" \
        >"$work/no-bitmap-face.reg"
    printf '[%s\\Windows\\CurrentVersion\\Fonts]\n"MS Sans Serif"=-\n' "$fonts_key" >>"$work/no-bitmap-face.reg"
    "${locale_env[@]}" wine regedit /S "$(winpath "$work/no-bitmap-face.reg")" >/dev/null 2>&1 || return 1
    if "${locale_env[@]}" wine reg query "$fonts_key\\Windows NT\\CurrentVersion\\Fonts" /v "MS Sans Serif" \
        >/dev/null 2>&1; then
        echo "the bitmap MS Sans Serif is still registered in $WINEPREFIX"
        return 1
    fi
    wineserver -w
}
fonts_key='HKEY_LOCAL_MACHINE\Software\Microsoft'
# The prefix here has the bitmap "MS Sans Serif" ("installed") or not ("absent").
bitmap_face=absent

windows=win10
english=C.UTF-8
have_locale() {
    locale -a 2>/dev/null | grep -qix "$1\.utf-\?8"
}
have_locale en_US && english=en_US.UTF-8

if [ -n "$screenshot" ]; then
    wine_at 96 "$english" || { echo "FAIL: no Wine prefix at $WINEPREFIX"; exit 1; }
    # No window manager here: Wine draws the frame and the title bar itself.
    "${locale_env[@]}" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wineserver -w
    rm -f "$work/pose.txt"
    "${locale_env[@]}" wine "$driver" --program "$(winpath "$velmora")" --pose "$(winpath "$work/pose.txt")" \
        </dev/null >"$work/pose.log" 2>&1
    place=$(tr -d '\r' <"$work/pose.txt" 2>/dev/null)
    read -r x y w h <<<"$place"
    if [ -z "${h:-}" ]; then
        echo "FAIL: the driver could not show the window ($place)"
        exit 1
    fi
    mkdir -p "$(dirname "$screenshot")"
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$screenshot"
    echo "saved $screenshot (${w}x${h} at $x, $y)"
    exit 0
fi

passed=0
failed=0
skipped=()

# pictures DPI: the reference chart at the picture's size there, and the
# pictures the comparison must take (other smoothing filters) and refuse (the
# faults a drawing of the chart can have), as PPM for the driver to read.
pictures() {
    local dpi=$1 size w h dir=$work/pictures-$1
    size=$("${locale_env[@]}" wine "$driver" --picture-size "$dpi" | tr -d '\r')
    w=${size%x*}
    h=${size#*x}
    mkdir -p "$dir"
    local paper='#F8F8F8'
    convert "$chart" -resize "${w}x${h}!" "ppm:$dir/reference.ppm" &&
        convert "$chart" -filter Triangle -resize "${w}x${h}!" "ppm:$dir/triangle.ppm" &&
        convert "$chart" -filter Catrom -resize "${w}x${h}!" "ppm:$dir/catrom.ppm" &&
        convert "$chart" -background "$paper" -extent "${w}x${h}" "ppm:$dir/unscaled.ppm" &&
        convert "$chart" -sample "${w}x${h}!" "ppm:$dir/nearest.ppm" &&
        convert "$dir/reference.ppm" -background "$paper" -splice 2x2 -crop "${w}x${h}+0+0" +repage \
            "ppm:$dir/shifted.ppm" &&
        convert "$chart" -resize "$((w - 4))x$((h - 4))!" -background "$paper" -extent "${w}x${h}" \
            "ppm:$dir/smaller.ppm" &&
        convert "$chart" -gravity center -crop 90%x90%+0+0 +repage -resize "${w}x${h}!" "ppm:$dir/cropped.ppm" ||
        return 1
    arguments=(--reference "$(winpath "$dir/reference.ppm")"
        --accept "with a triangle filter=$(winpath "$dir/triangle.ppm")"
        --accept "with a Catmull-Rom filter=$(winpath "$dir/catrom.ppm")"
        --reject "unscaled=$(winpath "$dir/unscaled.ppm")"
        --reject "resampled without smoothing=$(winpath "$dir/nearest.ppm")"
        --reject "2 px down and right=$(winpath "$dir/shifted.ppm")"
        --reject "4 px too small=$(winpath "$dir/smaller.ppm")"
        --reject "cropped by a tenth=$(winpath "$dir/cropped.ppm")"
        --keep "$(winpath "$work/shown-$dpi.ppm")")
}

# run LABEL DPI DECIMAL LOCALE FACE [DRIVER OPTION...]: one run of the
# driver, the captions expected in FACE; its counts added to ours. With
# --captions-only, no reference pictures. Windows 7 has no live regions.
run() {
    local label=$1 dpi=$2 decimal=$3 locale=$4 face=$5 log
    shift 5
    log=$work/driver-${label// /-}.log
    echo "== $label"
    if ! wine_at "$dpi" "$locale"; then
        echo "FAIL: [$label] the Wine prefix at $WINEPREFIX could not be set up at $dpi dpi"
        failed=$((failed + 1))
        return
    fi
    arguments=()
    local system=()
    [ "$windows" = win7 ] && system=(--no-live-region)
    if [ "${1:-}" != --captions-only ] && ! pictures "$dpi"; then
        echo "FAIL: [$label] ImageMagick could not make the reference pictures"
        failed=$((failed + 1))
        return
    fi
    "${locale_env[@]}" wine "$driver" --program "$(winpath "$velmora")" --dpi "$dpi" --decimal "$decimal" \
        --label "$label" --face "$face" "${system[@]}" "${arguments[@]}" "$@" 2>&1 | tr -d '\r' | tee "$log"
    local status=${PIPESTATUS[0]}
    local counts
    counts=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$log" | tail -n1)
    if [ -z "$counts" ]; then
        echo "FAIL: [$label] the driver ended without its counts (status $status)"
        failed=$((failed + 1))
        return
    fi
    passed=$((passed + ${counts%% passed*}))
    local f=${counts#*, }
    failed=$((failed + ${f%% failed}))
    if [ "$status" -ne 0 ] && [ "${f%% failed}" -eq 0 ]; then
        echo "FAIL: [$label] the driver exited with status $status"
        failed=$((failed + 1))
    fi
}

# check_icons LABEL DPI: Velmora.exe started alone in the run's prefix, at its
# dpi; the icons Wine gives the X desktop for its window (_NET_WM_ICON, which
# a taskbar and a window manager's title bar show) are the .ico's images of
# the sizes Windows draws a window's icons at there (window_icons.py). Wine
# cannot draw another process's icon, so the driver cannot judge them itself.
check_icons() {
    local label=$1 dpi=$2 window log=$work/icons-${1// /-}.log
    "${locale_env[@]}" wine "$velmora" >/dev/null 2>&1 &
    local pid=$!
    # Its icons are set before the window is shown.
    window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Velmora' 2>/dev/null | head -n 1)
    if [ -z "$window" ]; then
        echo "FAIL: [$label] Velmora.exe showed no window for its icons to be read"
        failed=$((failed + 1))
    else
        xprop -id "$window" -notype 32c _NET_WM_ICON >"$work/icons-$dpi.txt" 2>&1
        /usr/bin/python3 "$(dirname "$0")/window_icons.py" "$label" "$ico" "$dpi" "$work/icons-$dpi.txt" |
            tee "$log"
        passed=$((passed + $(grep -c '^ok:' "$log")))
        failed=$((failed + $(grep -c '^FAIL:' "$log")))
    fi
    wineserver -k >/dev/null 2>&1
    wait "$pid" 2>/dev/null
}

# The live region's politeness is an annotation, which reaches Wine's
# oleacc, whose IAccPropServices is a stub: its notes (WINEDEBUG) show that
# the program made it, the run's checks that it went on. The driver annotates
# only a name, so this one is the program's: LiveSetting_Property_GUID set to
# Polite (1).
WINEDEBUG=-all,fixme+oleacc run "96 dpi" 96 . "$english" "Liberation Sans"
for wanted in "the live region's polite setting:SetHwndProp .*{c12bcd8e-2a8e-4950-8ae7-3625111d58eb}.* {VT_I4: 1}"; do
    if grep -q "fixme:oleacc:AccPropServices_${wanted#*:}" "$work/driver-96-dpi.log"; then
        echo "ok: [96 dpi] Velmora.exe annotates ${wanted%%:*} through IAccPropServices"
        passed=$((passed + 1))
    else
        echo "FAIL: [96 dpi] Wine's notes show no annotation of ${wanted%%:*} through IAccPropServices"
        failed=$((failed + 1))
    fi
done
check_icons "96 dpi" 96
run "120 dpi" 120 . "$english" "Liberation Sans"
check_icons "120 dpi" 120

if ! have_locale ru_RU && [ "$(id -u)" -eq 0 ] && command -v localedef >/dev/null 2>&1; then
    echo "generating the ru_RU.UTF-8 locale"
    localedef -i ru_RU -f UTF-8 ru_RU.UTF-8 >/dev/null 2>&1
fi
if have_locale ru_RU; then
    run "96 dpi, ru_RU" 96 , ru_RU.UTF-8 "Liberation Sans"
else
    echo "SKIP: the run under a Russian locale: no ru_RU.UTF-8 locale (run tools/setup.sh)"
    skipped+=("ru_RU")
fi

# The bitmap face, installed as a font of the prefix's own and registered.
bitmap_fonts=/usr/share/wine/fonts
if [ -f "$bitmap_fonts/sserifer.fon" ] && [ -f "$bitmap_fonts/sserife.fon" ]; then
    export WINEPREFIX=$work/wineprefix-ms-sans-serif
    windows=win7
    bitmap_face=installed
    if [ ! -f "$WINEPREFIX/ms-sans-serif-installed" ]; then
        fonts=$WINEPREFIX/drive_c/windows/Fonts
        installed=1
        wine_at 96 "$english" && mkdir -p "$fonts" &&
            cp "$bitmap_fonts/sserifer.fon" "$bitmap_fonts/sserife.fon" "$fonts/" || installed=0
        for font in "sserifer.fon:MS Sans Serif 8,10,12 (VGA res, Cyrillic)" \
            "sserife.fon:MS Sans Serif 8,10,12 (VGA res)"; do
            "${locale_env[@]}" wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' \
                /v "${font#*:}" /t REG_SZ /d "${font%%:*}" /f >/dev/null 2>&1 || installed=0
        done
        wineserver -w
        [ "$installed" -eq 0 ] || : >"$WINEPREFIX/ms-sans-serif-installed"
    fi
    if [ -f "$WINEPREFIX/ms-sans-serif-installed" ]; then
        run "96 dpi, MS Sans Serif" 96 . "$english" "MS Sans Serif"
        if have_locale ru_RU; then
            run "96 dpi, ru_RU, MS Sans Serif" 96 , ru_RU.UTF-8 "MS Sans Serif"
        fi
        for dpi in 120 144 192; do
            run "$dpi dpi, MS Sans Serif" "$dpi" . "$english" "Liberation Sans" --captions-only
            # The prefix is at the run's dpi until the next run; 120 has been seen.
            [ "$dpi" = 120 ] || check_icons "$dpi dpi" "$dpi"
        done
    else
        echo "FAIL: the bitmap MS Sans Serif could not be installed in $WINEPREFIX"
        failed=$((failed + 1))
    fi
else
    echo "SKIP: the runs with the bitmap MS Sans Serif: no $bitmap_fonts/sserifer.fon (fonts-wine; run tools/setup.sh)"
    skipped+=("MS Sans Serif")
fi

echo
echo "$passed passed, $failed failed"
if [ "$failed" -gt 0 ] || [ "$passed" -eq 0 ]; then
    exit 1
fi
[ ${#skipped[@]} -eq 0 ] || exit 77
exit 0
