#!/usr/bin/env bash
# What a user installs: cmake --install into a fresh prefix, the desktop entry
# and metainfo validated, the window's class against the desktop entry, the
# .deb's files and dependencies and lintian's view of it, and the Windows
# version record compiled and read back; the version everywhere project()'s,
# as the build wrote it into velmora/version.h.
#   packaging_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
skipped=0
source "$(dirname "$0")/lib/checks.sh"
need() {
    if ! command -v "$1" >/dev/null 2>&1; then
        echo "SKIP: $1 is not installed (run tools/setup.sh): $2"
        skipped=$((skipped + 1))
        return 1
    fi
}

# The version: "1.00" to users, 1, 0, 0, 0 in the version record.
header=$build_dir/generated/include/velmora/version.h
part() { sed -n "s/^inline constexpr int version$1 = \([0-9]*\);$/\1/p" "$header"; }
version=$(sed -n 's/^inline constexpr std::string_view versionText = "\(.*\)";$/\1/p' "$header")
quad="$(part Major), $(part Minor), $(part Patch), 0"
if ! [[ $version =~ ^[0-9]+\.[0-9][0-9]$ && $quad =~ ^[0-9]+,\ [0-9],\ [0-9],\ 0$ ]]; then
    echo "FAIL: no version in $header (\"$version\", $quad)"
    exit 1
fi

# cmake --install, at any prefix.
prefix=$work/prefix
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
icon_sizes=(16 32 48 64 128 256)
files=(bin/Velmora share/applications/org.velmora.Velmora.desktop share/metainfo/org.velmora.Velmora.metainfo.xml
    share/man/man1/Velmora.1.gz share/doc/velmora/copyright share/doc/velmora/changelog.gz)
for size in "${icon_sizes[@]}"; do
    files+=("share/icons/hicolor/${size}x${size}/apps/org.velmora.Velmora.png")
done
for file in "${files[@]}"; do
    if [ -f "$prefix/$file" ]; then ok "installed $file"; else fail "not installed: $file"; fi
done
[ -x "$prefix/bin/Velmora" ] && ok "Velmora is executable" || fail "Velmora is not executable"
if command -v file >/dev/null 2>&1; then
    for size in "${icon_sizes[@]}"; do
        file "$prefix/share/icons/hicolor/${size}x${size}/apps/org.velmora.Velmora.png" | grep -q "$size x $size" &&
            ok "$size pixel icon" || fail "$size pixel icon has the wrong size"
    done
fi
# The changelog's entry is this version's, of the day the metainfo names.
entry=$(gzip -dc "$prefix/share/doc/velmora/changelog.gz" 2>/dev/null)
released=$(sed -n 's/.*<release version="[^"]*" date="\([0-9-]*\)".*/\1/p' "$prefix/share/metainfo/org.velmora.Velmora.metainfo.xml")
[[ $(head -n 1 <<<"$entry") == "velmora ($version) "* ]] && ok "changelog: version $version" ||
    fail "changelog: first line \"$(head -n 1 <<<"$entry")\""
stamp=$(sed -n 's/^ -- .*>  //p' <<<"$entry" | head -n 1)
[ -n "$released" ] && [ "$(date -u -d "$stamp" +%F 2>/dev/null)" = "$released" ] &&
    ok "changelog: released $released" || fail "changelog: dated \"$stamp\", the metainfo \"$released\""

if need desktop-file-validate "desktop entry check"; then
    out=$(desktop-file-validate "$prefix/share/applications/org.velmora.Velmora.desktop" 2>&1) &&
        [ -z "$out" ] && ok "desktop entry valid" || fail "desktop entry: $out"
fi
grep -qx 'Name=Velmora' "$prefix/share/applications/org.velmora.Velmora.desktop" && ok "desktop Name" || fail "desktop Name"
grep -qx 'Exec=Velmora' "$prefix/share/applications/org.velmora.Velmora.desktop" && ok "desktop Exec" || fail "desktop Exec"

# The window's class, as the installed program sets it on an X server, is
# the desktop entry's StartupWMClass: GNOME on X11 matches the two.
wm_class_wanted=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/org.velmora.Velmora.desktop")
if need Xvfb "window class check" && need xdotool "window class check" && need xprop "window class check" &&
    { start_xvfb "$work" -screen 0 1280x1024x24 || { fail "Xvfb did not start"; false; }; }; then
    pids+=("$xvfb_pid")
    mkdir -m 700 "$work/runtime"
    env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" "$prefix/bin/Velmora" \
        >"$work/velmora.log" 2>&1 &
    pids+=($!)
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid "${pids[-1]}" 2>/dev/null | head -n 1)
    wm_class=$([ -z "$window" ] || xprop -id "$window" WM_CLASS 2>/dev/null)
    # WM_CLASS(STRING) = "instance", "class"
    class=$(sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p' <<<"$wm_class")
    if [ -z "$window" ]; then
        fail "no window of the installed Velmora on Xvfb within 20 s"
        cat "$work/velmora.log"
    elif [ -n "$class" ] && [ "$class" = "$wm_class_wanted" ]; then
        ok "window class \"$class\" is the desktop entry's StartupWMClass"
    else
        fail "window: ${wm_class:-no WM_CLASS}; the desktop entry's StartupWMClass is \"$wm_class_wanted\""
    fi
fi
if need appstreamcli "metainfo check"; then
    appstreamcli validate --no-net "$prefix/share/metainfo/org.velmora.Velmora.metainfo.xml" >"$work/as.log" 2>&1 &&
        ok "metainfo valid" || { fail "metainfo"; cat "$work/as.log"; }
fi
grep -qF "<release version=\"$version\"" "$prefix/share/metainfo/org.velmora.Velmora.metainfo.xml" &&
    ok "release $version" || fail "release $version missing"
grep -q 'xml:lang="ru"' "$prefix/share/metainfo/org.velmora.Velmora.metainfo.xml" &&
    ok "Russian description" || fail "Russian description missing"

# The .deb.
if need dpkg-deb "package check" && need dpkg-shlibdeps "package dependencies"; then
    (cd "$build_dir" && cpack -B "$work/deb" >"$work/cpack.log" 2>&1) || { fail "cpack"; cat "$work/cpack.log"; }
    deb=$(ls "$work"/deb/*.deb 2>/dev/null | head -n 1)
    if [ -n "$deb" ]; then
        contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
        for file in ./usr/bin/Velmora ./usr/share/applications/org.velmora.Velmora.desktop \
            ./usr/share/metainfo/org.velmora.Velmora.metainfo.xml \
            ./usr/share/icons/hicolor/32x32/apps/org.velmora.Velmora.png \
            ./usr/share/icons/hicolor/256x256/apps/org.velmora.Velmora.png; do
            grep -qx -- "$file" <<<"$contents" && ok "deb holds $file" || fail "deb lacks $file"
        done
        grep -q 'calc_driver\|_test\|bench' <<<"$contents" && fail "deb holds test tools" || ok "deb holds no test tools"
        depends=$(dpkg-deb -f "$deb" Depends)
        for dep in libqt6widgets6 libqt6gui6 fonts-liberation; do
            grep -q "$dep" <<<"$depends" && ok "deb depends on $dep" || fail "deb does not depend on $dep: $depends"
        done
        [ "$(dpkg-deb -f "$deb" Recommends)" = "qt6-wayland, qt6-translations-l10n" ] &&
            ok "deb recommends qt6-wayland and qt6-translations-l10n" ||
            fail "deb recommends \"$(dpkg-deb -f "$deb" Recommends)\", not qt6-wayland, qt6-translations-l10n"
        [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] && ok "deb version $version" ||
            fail "deb version $(dpkg-deb -f "$deb" Version), not $version"
        # Debian's checks: no error and no warning; the rest is shown.
        if need lintian "Debian policy check"; then
            status=0
            lintian --pedantic --display-info --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
                status=$?
            if [ "$status" -eq 0 ] && ! grep -q '^[EW]: ' "$work/lintian.log"; then
                ok "lintian: no errors or warnings"
                sed -n 's/^\([A-Z]\): /    lintian \1: /p' "$work/lintian.log"
            else
                fail "lintian (status $status)"
                cat "$work/lintian.log"
            fi
        fi
    else
        fail "no .deb was built"
    fi
fi

# The Windows version record, as configured for the build.
if need i686-w64-mingw32-windres "Windows resource check"; then
    i686-w64-mingw32-windres --preprocessor=cpp -I "$source_dir/assets" \
        -i "$build_dir/generated/packaging/velmora.rc" -O res -o "$work/velmora.res"
    i686-w64-mingw32-windres -i "$work/velmora.res" -O rc -o "$work/decompiled.rc"
    rc=$(tr -s ' \t' ' ' <"$work/decompiled.rc")
    for line in "FILEVERSION $quad" "PRODUCTVERSION $quad" 'FILEOS 0x4' 'FILETYPE 0x1' \
        'BLOCK "040904B0"' "VALUE \"FileVersion\", \"$version\"" "VALUE \"ProductVersion\", \"$version\"" \
        'VALUE "InternalName", "Velmora"' 'VALUE "OriginalFilename", "Velmora.exe"' \
        'VALUE "CompanyName", "Velmora"' 'VALUE "ProductName", "Velmora"' 'VALUE "Translation", 0x409, 1200' \
        'VALUE "FileDescription", "Velmora push-pull output stage calculator"' \
        'Has 3 elements'; do
        grep -qF -- "$line" <<<"$rc" && ok "resource: $line" || fail "resource lacks: $line"
    done
    # No flags: the decompiler writes FILEFLAGS only when some are set.
    grep -q 'FILEFLAGS ' <<<"$rc" && fail "resource has file flags" || ok "resource: no flags"
    [ "$(grep -c 'BLOCK "0' <<<"$rc")" -eq 1 ] && ok "resource: one string table" || fail "resource: string tables"
fi

echo
echo "packaging: $failures failed, $skipped skipped"
[ "$failures" -eq 0 ] || exit 1
[ "$skipped" -eq 0 ] || exit 77
