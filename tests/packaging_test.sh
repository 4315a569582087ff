#!/usr/bin/env bash
# What a user installs: cmake --install into a fresh prefix, the desktop entry
# and metainfo validated, the window's class against the desktop entry, the
# .deb's files and dependencies and lintian's view of it, and the Windows
# version record compiled and read back; the version everywhere project()'s,
# as the build wrote it into velmora/version.h. The hardening that the build
# promises (cmake/hardening.cmake names it: pie, relro, bindnow,
# stack-protector, stack-clash, fortify, and cf-protection where the program
# is marked for it) is read back from the installed program and from the
# .deb's, and by Debian's hardening-check; neither carries a RUNPATH.
#   packaging_test.sh SOURCE_DIR BUILD_DIR [HARDENING...]
set -euo pipefail
# A command that stops the script says so, where the checks would not.
trap 'echo "FAIL: stopped at line $LINENO, status $?: $BASH_COMMAND"' ERR
source_dir=$1
build_dir=$2
shift 2
hardening=" $* "
no_checked_call=0

# Whether every source of the program was compiled with _FORTIFY_SOURCE=2, as
# the compile commands of the build that made it say (the package's build
# folder, for the .deb's).
compiled_in=$build_dir
fortified_compile() {
    local commands=$compiled_in/compile_commands.json
    [ -f "$commands" ] || return 1
    /usr/bin/python3 - "$commands" <<'PY'
import json, sys
entries = [e for e in json.load(open(sys.argv[1])) if "/ui/qt/" in e["file"] or "/calc/" in e["file"]
           or "/runtime/" in e["file"]]
sys.exit(0 if entries and all("-D_FORTIFY_SOURCE=2" in e.get("command", " ".join(e.get("arguments", [])))
                              for e in entries) else 1)
PY
}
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

# The hardening of a program, read from the file: what the ELF header, the
# program headers and the dynamic section say, the C library's functions it
# calls, and its instructions.
promised() { [[ $hardening == *" $1 "* ]]; }
check_hardening() {
    local where=$1 binary=$2 dynamic symbols libc fortifiable protected unprotected endbr
    if [ -z "${hardening// /}" ]; then
        ok "$where: not hardened in this build (sanitizers or fuzzing check memory themselves)"
        return
    fi
    dynamic=$(readelf -dW "$binary")
    symbols=$(readelf --dyn-syms -W "$binary" | awk '$7 == "UND" {sub(/@.*/, "", $8); print $8}' | sort -u)
    if promised pie; then
        readelf -hW "$binary" | grep -q 'Type:[[:space:]]*DYN' && grep -q 'FLAGS_1.*\bPIE\b' <<<"$dynamic" &&
            ok "$where: position-independent executable" || fail "$where: not a position-independent executable"
    fi
    if promised relro; then
        readelf -lW "$binary" | grep -q '^[[:space:]]*GNU_RELRO' && ok "$where: read-only relocations (GNU_RELRO)" ||
            fail "$where: no GNU_RELRO segment"
    fi
    if promised bindnow; then
        grep -q '(FLAGS).*\bBIND_NOW\b' <<<"$dynamic" && grep -q 'FLAGS_1.*\bNOW\b' <<<"$dynamic" &&
            ok "$where: bound at start (BIND_NOW, FLAGS_1 NOW): full RELRO" || fail "$where: not bound at start"
    fi
    if promised stack-protector; then
        grep -qx '__stack_chk_fail' <<<"$symbols" && ok "$where: stack protector (__stack_chk_fail)" ||
            fail "$where: no stack protector: __stack_chk_fail is not called"
    fi
    if promised fortify; then
        # Fortified where the C library has a checked form: a call to one,
        # and none to the unchecked form alone.
        libc=$(ldd "$binary" 2>/dev/null | awk '$1 == "libc.so.6" {print $3}')
        fortifiable=$([ -z "$libc" ] || readelf --dyn-syms -W "$libc" | awk '{sub(/@.*/, "", $8); print $8}' |
            sed -n 's/^__\(.*\)_chk$/\1/p' | sort -u)
        protected=$({ grep -E '^__.+_chk$' <<<"$symbols" || true; } | { grep -vx '__stack_chk_fail' || true; } | tr '\n' ' ')
        unprotected=$(comm -12 <(echo "$fortifiable") <(echo "$symbols") | tr '\n' ' ')
        if [ -z "$libc" ]; then
            fail "$where: no C library found to compare the calls with"
        elif [ -n "$protected" ]; then
            ok "$where: _FORTIFY_SOURCE: checked calls ${protected% }${unprotected:+; unchecked where the size is not known: ${unprotected% }}"
        elif [ -n "$unprotected" ]; then
            # Where no call has a size the compiler knows, _FORTIFY_SOURCE
            # leaves every call as it is: then the flag itself is looked for
            # in the compile of the program's own sources.
            if fortified_compile; then
                no_checked_call=1
                ok "$where: _FORTIFY_SOURCE=2 compiled in; no call has a size the compiler knows, so none is checked (${unprotected% })"
            else
                fail "$where: not fortified: only unchecked calls (${unprotected% }), and no _FORTIFY_SOURCE=2 in the compile"
            fi
        else
            ok "$where: _FORTIFY_SOURCE: no call that the C library checks"
        fi
    fi
    # Control-flow protection holds only where the program is marked for it:
    # the linker writes the GNU property note's IBT and SHSTK only when every
    # object linked in has them, the C library's start files included. The
    # branch-target instructions of the program's own code do nothing without
    # the mark.
    features=$(readelf -nW "$binary" | sed -n 's/^[[:space:]]*Properties: x86 feature: //p' | tr -d ' ')
    if promised cf-protection; then
        [[ ",$features," == *",IBT,"* && ",$features," == *",SHSTK,"* ]] &&
            ok "$where: marked for control-flow protection (x86 feature: $features)" ||
            fail "$where: not marked for control-flow protection: the GNU property note has ${features:-no x86 feature}, not IBT and SHSTK"
    else
        echo "    $where: not marked for control-flow protection (GNU property note: x86 feature ${features:-none}); none is claimed"
    fi
    # Nothing that makes an installed program look for libraries beside it.
    if grep -Eq '\((RUNPATH|RPATH)\)' <<<"$dynamic"; then
        fail "$where: $(grep -E '\((RUNPATH|RPATH)\)' <<<"$dynamic" | sed 's/^ *0x[0-9a-f]* *//')"
    else
        ok "$where: no RUNPATH or RPATH"
    fi
    # Debian's own reading of the same, by each feature promised.
    if need hardening-check "Debian's hardening check"; then
        local report line
        report=$(hardening-check "$binary" 2>&1 || true)
        # feature|hardening-check's line
        while IFS='|' read -r feature line; do
            promised "$feature" || continue
            if grep -q "^ $line: yes" <<<"$report"; then
                ok "$where: hardening-check: $line: yes"
            elif [ "$feature" = fortify ] && [ "$no_checked_call" -eq 1 ] &&
                grep -q "^ $line: no, only unprotected functions found" <<<"$report"; then
                ok "$where: hardening-check: $line: none checked, as found above"
            elif [ "$feature" = stack-clash ] && grep -q "^ $line: unknown" <<<"$report"; then
                ok "$where: hardening-check: $line: unknown, as it cannot be read from the file"
            else
                fail "$where: hardening-check: $(grep "^ $line:" <<<"$report" || echo "no line $line")"
            fi
        done <<'CHECKS'
pie|Position Independent Executable
stack-protector|Stack protected
fortify|Fortify Source functions
relro|Read-only relocations
bindnow|Immediate binding
stack-clash|Stack clash protection
cf-protection|Control flow integrity
CHECKS
    fi
    # Its probes are only in functions whose frame passes a page: nothing
    # in the file tells of it otherwise.
    if promised stack-clash; then
        echo "    $where: stack clash protection built in; not visible in the file"
    fi
    return 0
}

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
# Debian's lower-case command and its manual page: links to Velmora's.
[ -L "$prefix/bin/velmora" ] && [ "$(readlink "$prefix/bin/velmora")" = Velmora ] &&
    ok "bin/velmora links to Velmora" || fail "bin/velmora is not a link to Velmora"
[ -L "$prefix/share/man/man1/velmora.1.gz" ] &&
    [ "$(readlink "$prefix/share/man/man1/velmora.1.gz")" = Velmora.1.gz ] &&
    ok "man1/velmora.1.gz links to Velmora.1.gz" || fail "man1/velmora.1.gz is not a link to Velmora.1.gz"
if need man "manual page check"; then
    for command in Velmora velmora; do
        MANPAGER=cat MANWIDTH=80 man -M "$prefix/share/man" "$command" 2>/dev/null |
            grep -q 'Velmora, velmora - push-pull valve output stage calculator' &&
            ok "man $command shows the manual page" || fail "man $command shows no manual page"
    done
fi
if [ -x "$prefix/bin/Velmora" ]; then
    check_hardening "installed" "$prefix/bin/Velmora"
fi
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
# The menu's search finds it by what it is, in English and in Russian.
keywords=$(sed -n 's/^Keywords=//p' "$prefix/share/applications/org.velmora.Velmora.desktop")
keywords_ru=$(sed -n 's/^Keywords\[ru\]=//p' "$prefix/share/applications/org.velmora.Velmora.desktop")
[[ ";$keywords" == *";calculator;"* ]] && ok "desktop Keywords: calculator" || fail "desktop Keywords: $keywords"
[[ ";$keywords_ru" == *";калькулятор;"* ]] && ok "desktop Keywords[ru]: калькулятор" ||
    fail "desktop Keywords[ru]: $keywords_ru"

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
    window=$(timeout 60 xdotool search --sync --onlyvisible --pid "${pids[-1]}" 2>/dev/null | head -n 1)
    wm_class=$([ -z "$window" ] || xprop -id "$window" WM_CLASS 2>/dev/null)
    # WM_CLASS(STRING) = "instance", "class"
    class=$(sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p' <<<"$wm_class")
    if [ -z "$window" ]; then
        fail "no window of the installed Velmora on Xvfb within 60 s"
        cat "$work/velmora.log"
    elif [ -n "$class" ] && [ "$class" = "$wm_class_wanted" ]; then
        ok "window class \"$class\" is the desktop entry's StartupWMClass"
    else
        fail "window: ${wm_class:-no WM_CLASS}; the desktop entry's StartupWMClass is \"$wm_class_wanted\""
    fi
fi
# Velmora has no home page to name: AppStream 1.0 (Debian 13) warns of a
# missing one, and that warning alone is let pass; any other error or
# warning fails.
no_home_page=0
if need appstreamcli "metainfo check"; then
    status=0
    appstreamcli validate --no-net "$prefix/share/metainfo/org.velmora.Velmora.metainfo.xml" >"$work/as.log" 2>&1 ||
        status=$?
    if [ "$status" -eq 0 ]; then
        ok "metainfo valid"
    elif grep -q '^W: .*: url-homepage-missing$' "$work/as.log" &&
        ! grep -E '^[EW]: ' "$work/as.log" | grep -qv ': url-homepage-missing$'; then
        ok "metainfo valid but for the home page it does not name"
        no_home_page=1
    else
        fail "metainfo (status $status)"
        cat "$work/as.log"
    fi
fi
grep -qF "<release version=\"$version\"" "$prefix/share/metainfo/org.velmora.Velmora.metainfo.xml" &&
    ok "release $version" || fail "release $version missing"
grep -q 'xml:lang="ru"' "$prefix/share/metainfo/org.velmora.Velmora.metainfo.xml" &&
    ok "Russian description" || fail "Russian description missing"
# A store shows and checks each URL: none may name a host that cannot be
# reached (example.*, .invalid).
urls=$(sed -n 's/.*<url[^>]*>\([^<]*\)<\/url>.*/\1/p' "$prefix/share/metainfo/org.velmora.Velmora.metainfo.xml")
unreachable=$(grep -Ei '^[a-z]+://([^/]*\.)?(example\.[a-z]+|[^/]*\.invalid)(/|:|$)' <<<"$urls" || true)
[ -z "$unreachable" ] && ok "metainfo: no unreachable URL (${urls:-none given})" ||
    fail "metainfo: unreachable URL $unreachable"
grep -qF '<binary>velmora</binary>' "$prefix/share/metainfo/org.velmora.Velmora.metainfo.xml" &&
    ok "metainfo provides the command velmora" || fail "metainfo does not provide the command velmora"

# The .deb, as Debian's own tools build it from debian/: dpkg-buildpackage
# -us -uc in a clean tree (the source as git sees it, uncommitted changes
# included; outside a checkout, the source folder less what .gitignore names),
# which gives the source package, the .deb, the .buildinfo and the .changes.
# CPack makes no package on Linux: one way makes the .deb.
if [ -f "$build_dir/CPackConfig.cmake" ]; then
    fail "CPack is configured in this Linux build ($build_dir/CPackConfig.cmake): the .deb is dpkg-buildpackage's alone"
else
    ok "CPack makes no Linux package"
fi
# field|file|what must be there (a regular expression on one line)
while IFS='|' read -r what file pattern; do
    grep -Eq -- "$pattern" "$source_dir/$file" && ok "$file: $what" || fail "$file: no $what ($pattern)"
done <<'SOURCE'
built without root|debian/control|^Rules-Requires-Root: no$
debhelper 13|debian/control|^ debhelper-compat \(= 13\),$
dh with CMake|debian/rules|^	dh \$@ --buildsystem=cmake
a machine-readable copyright file|debian/copyright|^Format: https://www\.debian\.org/doc/packaging-manuals/copyright-format/1\.0/$
SOURCE
if need dpkg-buildpackage "package build" && need dh "package build (debhelper)" && need git "package build"; then
    tree=$work/source/velmora
    mkdir -p "$tree"
    if git -C "$source_dir" rev-parse --show-toplevel >/dev/null 2>&1; then
        index=$work/index
        cp "$(git -C "$source_dir" rev-parse --path-format=absolute --git-path index)" "$index"
        GIT_INDEX_FILE=$index git -C "$source_dir" add -A
        git -C "$source_dir" archive --format=tar "$(GIT_INDEX_FILE=$index git -C "$source_dir" write-tree)" |
            tar -x -C "$tree"
    else
        tar -C "$source_dir" --exclude=./build --exclude=./dist --exclude=./fuzz-corpus --exclude=node_modules -c . |
            tar -x -C "$tree"
    fi
    if (cd "$tree" && DEB_BUILD_OPTIONS=parallel=4 dpkg-buildpackage -us -uc) >"$work/dpkg-buildpackage.log" 2>&1; then
        ok "dpkg-buildpackage -us -uc"
    else
        fail "dpkg-buildpackage -us -uc"
        tail -n 40 "$work/dpkg-buildpackage.log"
    fi
    products=$work/source
    changes=$products/velmora_${version}_amd64.changes
    for file in "velmora_${version}_amd64.deb" "velmora_${version}_amd64.buildinfo" "velmora_${version}_amd64.changes" \
        "velmora_${version}.dsc" "velmora_${version}.tar.xz"; do
        [ -f "$products/$file" ] && ok "dpkg-buildpackage made $file" || fail "dpkg-buildpackage made no $file"
        # The .changes names each of the others, with its checksum.
        if [ -f "$changes" ] && [ "$file" != "${changes##*/}" ] && [ -f "$products/$file" ]; then
            sum=$(sha256sum "$products/$file" | cut -d' ' -f1)
            grep -qE "^ $sum [0-9]+ $file$" "$changes" && ok "the .changes names $file with its SHA-256" ||
                fail "the .changes does not name $file with its SHA-256"
        fi
    done
fi
deb=$work/source/velmora_${version}_amd64.deb
if [ -f "$deb" ]; then
    contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
    for file in ./usr/bin/Velmora ./usr/share/applications/org.velmora.Velmora.desktop \
        ./usr/share/metainfo/org.velmora.Velmora.metainfo.xml \
        ./usr/share/icons/hicolor/32x32/apps/org.velmora.Velmora.png \
        ./usr/share/icons/hicolor/256x256/apps/org.velmora.Velmora.png \
        ./usr/share/man/man1/Velmora.1.gz ./usr/share/doc/velmora/changelog.gz ./usr/share/doc/velmora/copyright \
        ./usr/share/velmora/screenshots/org.velmora.Velmora.png; do
        grep -qx -- "$file" <<<"$contents" && ok "deb holds $file" || fail "deb lacks $file"
    done
    # name -> target
    links=$(dpkg-deb -c "$deb" | awk '$1 ~ /^l/ {print $6, $7, $8}')
    for link in "./usr/bin/velmora -> Velmora" "./usr/share/man/man1/velmora.1.gz -> Velmora.1.gz"; do
        grep -qxF -- "$link" <<<"$links" && ok "deb holds $link" || fail "deb lacks $link"
    done
    grep -q 'calc_driver\|_test\|bench' <<<"$contents" && fail "deb holds test tools" || ok "deb holds no test tools"
    # Every member owned by root, though nothing was built as root.
    owners=$(dpkg-deb -c "$deb" | awk '$2 != "root/root" {print $6 " " $2}')
    [ -z "$owners" ] && ok "deb: every member owned by root/root" || fail "deb: members not root's: $owners"
    # No maintainer script: the control archive is the control file and the
    # checksums.
    members=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||; /^$/d' | LC_ALL=C sort | tr '\n' ' ')
    [ "$members" = "control md5sums " ] && ok "deb: no maintainer script (control, md5sums)" ||
        fail "deb: its control archive holds $members"
    mkdir "$work/unpacked"
    dpkg-deb -x "$deb" "$work/unpacked"
    # The copyright file: Velmora's, then what is compiled in from others.
    copyright=$work/unpacked/usr/share/doc/velmora/copyright
    { [ "$(head -c "$(stat -c %s "$source_dir/debian/copyright")" "$copyright")" = "$(cat "$source_dir/debian/copyright")" ] &&
        grep -q '^Files: fast_float/\*$' "$copyright"; } && ok "deb: copyright is Velmora's, then fast_float's" ||
        fail "deb: copyright is not debian/copyright followed by the compiled-in components"
    compiled_in=$(ls -d "$work"/source/velmora/obj-* 2>/dev/null | head -n 1)
    check_hardening "deb" "$work/unpacked/usr/bin/Velmora"
    depends=$(dpkg-deb -f "$deb" Depends)
    for dep in libqt6widgets6 libqt6gui6 fonts-liberation; do
        grep -q "$dep" <<<"$depends" && ok "deb depends on $dep" || fail "deb does not depend on $dep: $depends"
    done
    # field|value (of its first line). Not cut by head: dpkg-deb writing the
    # rest after head has gone would end this script by SIGPIPE, under
    # pipefail, without a word.
    while IFS='|' read -r field value; do
        got=$(dpkg-deb -f "$deb" "$field")
        got=${got%%$'\n'*}
        [ "$got" = "$value" ] && ok "deb $field: $value" || fail "deb $field: \"$got\", not \"$value\""
    done <<FIELDS
Package|velmora
Version|$version
Section|science
Priority|optional
Maintainer|Velmora <packages@velmora.invalid>
Recommends|qt6-wayland, qt6-translations-l10n
Description|Push-pull valve output stage calculator
FIELDS
    # Debian's checks of the source, the .deb, the .buildinfo and the
    # .changes together: nothing to report, pedantic and informational tags
    # included; each override in debian/velmora.lintian-overrides says why.
    # Experimental tags are noise (one flags the long lines of the tests'
    # hand-written tables). Suppressed: out-of-date-standards-version, as
    # the source states the newest Standards-Version that Debian 12's lintian
    # knows, which Debian 13's lintian calls old (and a newer one would be a
    # warning on Debian 12).
    if need lintian "Debian policy check"; then
        status=0
        lintian --pedantic --display-info --fail-on error,warning,info,pedantic \
            --suppress-tags out-of-date-standards-version "$changes" >"$work/lintian.log" 2>"$work/lintian.err" ||
            status=$?
        # lintian validates the metainfo too, without the metainfo check's
        # one allowance: its warning for that alone is let pass.
        others=$(grep -v ': appstream-metadata-validation-failed' "$work/lintian.log" || true)
        if [ -z "$others" ] && { [ "$status" -eq 0 ] || [ "$no_home_page" -eq 1 ]; }; then
            ok "lintian --pedantic --display-info: nothing to report on the source, .deb, .buildinfo and .changes"
        else
            fail "lintian (status $status)"
            cat "$work/lintian.log" "$work/lintian.err"
        fi
        # Nor, at any level, a hardening tag for what the build promises.
        # feature|lintian's tag
        while IFS='|' read -r feature tag; do
            promised "$feature" || continue
            grep -q ": $tag\b" "$work/lintian.log" && fail "lintian: $tag" || ok "lintian: no $tag"
        done <<'TAGS'
bindnow|hardening-no-bindnow
relro|hardening-no-relro
pie|hardening-no-pie
fortify|hardening-no-fortify-functions
TAGS
    fi
else
    fail "no .deb was built"
fi

# The Windows version record, as configured for the build.
if need i686-w64-mingw32-windres "Windows resource check"; then
    i686-w64-mingw32-windres --preprocessor=cpp -I "$source_dir/assets" \
        -i "$build_dir/generated/packaging/velmora.rc" -O res -o "$work/velmora.res"
    i686-w64-mingw32-windres -i "$work/velmora.res" -O rc -o "$work/decompiled.rc"
    rc=$(tr -s ' \t' ' ' <"$work/decompiled.rc")
    # The icon group holds every image of the icon (its count: the header's third word).
    images=$(od -An -tu2 -j4 -N2 "$source_dir/assets/velmora.ico" | tr -d ' ')
    for line in "FILEVERSION $quad" "PRODUCTVERSION $quad" 'FILEOS 0x4' 'FILETYPE 0x1' \
        'BLOCK "040904B0"' "VALUE \"FileVersion\", \"$version\"" "VALUE \"ProductVersion\", \"$version\"" \
        'VALUE "InternalName", "Velmora"' 'VALUE "OriginalFilename", "Velmora.exe"' \
        'VALUE "CompanyName", "Velmora"' 'VALUE "ProductName", "Velmora"' 'VALUE "Translation", 0x409, 1200' \
        'VALUE "FileDescription", "Velmora push-pull output stage calculator"' \
        "VALUE \"LegalCopyright\", \"Copyright $(sed -n 's/^Copyright: *//p' "$source_dir/packaging/copyright" | head -n 1)\"" \
        "Has $images elements"; do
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
