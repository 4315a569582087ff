#!/usr/bin/env bash
# Makes a release: every artifact built from what is committed, into dist/,
# the same bytes on any machine of the same Debian release, in any folder, at
# any time.
#   bash tools/release.sh                       dist/: the artifacts, SHA256SUMS, the bill of materials
#   bash tools/release.sh --trial               the same from uncommitted changes too, into
#                                               build/trial-dist/: not a release, and its SPDX and
#                                               SHA256SUMS say so
#   bash tools/release.sh --check-reproducible  builds twice, in two folders, and compares
# dist/ holds velmora_VERSION_amd64.deb, Velmora.exe, velmora-VERSION-win32.zip,
# velmora-VERSION-win32-setup.exe, velmora-VERSION-web.zip (the page, its
# manifest and its service worker), velmora-VERSION.buildinfo (every Debian
# package that took part, with its version), velmora-VERSION.spdx.json
# (SPDX 2.3) and SHA256SUMS (sha256sum -c SHA256SUMS checks them).
#
# The tree is exported from git (git archive) into a folder of its own under
# build/release (build/reproducible/a and b when checking), and built there:
# the .deb by dpkg-buildpackage from its debian/, the rest from its presets
# dist-windows and dist-web, in its own build folders (build/dist-windows),
# never the working tree's. Every time stamp is the
# commit's (SOURCE_DATE_EPOCH); the archives are written with sorted entries,
# fixed owners and modes.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

trial=0
check=0
for arg in "$@"; do
    case "$arg" in
        --trial) trial=1 ;;
        --check-reproducible) check=1 ;;
        *) echo "usage: release.sh [--trial] [--check-reproducible]" >&2; exit 2 ;;
    esac
done

bash tools/setup.sh release || { echo "release: setup failed" >&2; exit 1; }

# What is built: HEAD's tree, or with --trial the working tree as git sees it
# (tracked changes and files not ignored), through an index of its own.
if [ -n "$(git status --porcelain)" ]; then
    if [ "$trial" -eq 0 ]; then
        git status --short >&2
        echo "release: the tree has uncommitted changes; commit them, or try with --trial" >&2
        exit 1
    fi
    index=$(mktemp)
    trap 'rm -f "$index"' EXIT
    cp "$(git rev-parse --git-path index)" "$index"
    GIT_INDEX_FILE=$index git add -A
    tree=$(GIT_INDEX_FILE=$index git write-tree)
    echo "release: TRIAL, with the uncommitted changes (tree $tree): not a release"
    changes=" with changes not committed"
else
    tree=$(git rev-parse 'HEAD^{tree}')
    changes=
fi
kind=release
[ "$trial" -eq 0 ] || kind=trial
commit=$(git rev-parse HEAD)
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct HEAD)
export SOURCE_DATE_EPOCH
# Nothing of this machine's settings: the time zone, the language, the sort
# order, the modes of new files.
export TZ=UTC LC_ALL=C.UTF-8
unset LANGUAGE
umask 022
jobs=$(nproc)
python=/usr/bin/python3
source tools/lib/preset.sh

# Clamps every time stamp under a folder to the commit's, and gives its files
# the modes a package has: 755 for folders and programs, 644 for the rest.
normalise() {
    find "$1" -type d -exec chmod 755 {} +
    find "$1" -type f -perm /111 -exec chmod 755 {} +
    find "$1" -type f ! -perm /111 -exec chmod 644 {} +
    find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

# in_source COMMAND...: COMMAND in build's exported tree, whose presets, and
# so whose build folders (build/dist-windows), are the exported tree's own.
in_source() { (cd "$src" && "$@"); }

# build WORK DIST: every artifact from the exported tree, in WORK, into DIST.
build() {
    local work=$1 dist=$2
    local src=$work/source
    rm -rf "$work" "$dist"
    mkdir -p "$src" "$dist"
    git archive --format=tar "$tree" | tar -x -C "$src"
    local log=$work/log
    mkdir -p "$log"
    echo "release: building in $work"
    # Each artifact from its dist-* preset (in_source), every log in $log.
    local preset_logs=$log preset_quiet=1

    # The .deb, as Debian's tools build it from the exported tree's debian/
    # (dpkg-buildpackage -us -uc; the window's screenshot is taken there):
    # the source package, the .deb, Debian's .buildinfo and .changes beside
    # the tree, in WORK. The .buildinfo names the time of the build, so it
    # and the .changes that names it stay there: the release's own
    # velmora-VERSION.buildinfo records the build environment reproducibly.
    (cd "$src" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc) >"$log/dpkg-buildpackage.log" 2>&1 ||
        { tail -n 60 "$log/dpkg-buildpackage.log"; return 1; }
    local built_deb deb_name
    built_deb=$(ls "$work"/velmora_*.deb)
    deb_name=$(basename "$built_deb")
    cp "$built_deb" "$dist/$deb_name"
    dpkg-deb -f "$dist/$deb_name" >"$work/control"
    local deb=$src/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)

    local version
    version=$(sed -n 's/^inline constexpr std::string_view versionText = "\(.*\)";$/\1/p' \
        "$deb/generated/include/velmora/version.h")

    # Velmora.exe, its ZIP and its installer, from the same staged folder.
    local win=$src/build/dist-windows
    in_source configure_and_build dist-windows || return 1
    local win_stage=$work/windows-stage
    cmake --install "$win" --prefix "$win_stage" >/dev/null
    normalise "$win_stage"
    cp "$win_stage/Velmora.exe" "$dist/Velmora.exe"
    "$python" "$src/tools/release/zip_tree.py" "$win_stage" "velmora-$version-win32" "$dist/velmora-$version-win32.zip"
    # Each component the linker's map shows inside Velmora.exe is declared,
    # and each declared is there.
    "$python" "$src/packaging/components.py" check-map windows "$win/ui/win32/Velmora.map" >>"$log/dist-windows-build.log" ||
        return 1
    "$python" "$src/packaging/components.py" check-map uninstall "$win/packaging/uninstall/Uninstall.map" \
        >>"$log/dist-windows-build.log" || return 1
    # Uninstall.exe, built, not staged: NSIS keeps each file's time, so it
    # takes the commit's as the staged files do.
    local uninstall=$work/uninstall-stage
    mkdir -p "$uninstall"
    cp "$win/packaging/uninstall/Uninstall.exe" "$uninstall/"
    normalise "$uninstall"
    local makensis
    makensis=$(grep '^VELMORA_MAKENSIS:' "$win/CMakeCache.txt" | cut -d= -f2-)
    "$makensis" -V2 -WX -INPUTCHARSET UTF8 -DVERSION="$version" -DFILE_VERSION="$(
        grep '^CMAKE_PROJECT_VERSION:' "$win/CMakeCache.txt" | cut -d= -f2-).0" -DPUBLISHER=Velmora \
        -DCOPYRIGHT="$(sed -n 's/^Copyright: */Copyright /p' "$src/packaging/copyright" | head -n 1)" \
        -DICON="$src/assets/velmora.ico" -DSTAGING="$win_stage" \
        -DUNINSTALL="$uninstall/Uninstall.exe" -DOUTFILE="$dist/velmora-$version-win32-setup.exe" \
        "$src/packaging/velmora.nsi" >"$log/makensis.log" 2>&1 || { cat "$log/makensis.log"; return 1; }
    local copyright
    copyright=$(sed -n 's/^Copyright: */Copyright /p' "$src/packaging/copyright" | head -n 1)
    [ "$(strings -e l "$dist/velmora-$version-win32-setup.exe" | grep -A 1 -x LegalCopyright | tail -n 1)" = "$copyright" ] ||
        { echo "release: the installer's version record lacks LegalCopyright \"$copyright\"" >&2; return 1; }

    # The page, with its manifest and service worker.
    local web=$src/build/dist-web
    in_source configure_and_build dist-web || return 1
    local web_stage=$work/web-stage
    mkdir -p "$web_stage"
    cp "$web/index.html" "$web/manifest.webmanifest" "$web/sw.js" "$web_stage/"
    normalise "$web_stage"
    "$python" "$src/tools/release/zip_tree.py" "$web_stage" "velmora-$version-web" "$dist/velmora-$version-web.zip"

    # What each must carry: the .deb the window's screenshot, the Windows ZIP
    # and the page their notices.
    local shot=usr/share/velmora/screenshots/org.velmora.Velmora.png
    grep -q '^\./'"$shot"'$' <(dpkg-deb --fsys-tarfile "$dist/$deb_name" | tar -t) ||
        { echo "release: the .deb lacks the window's screenshot" >&2; return 1; }
    "$python" - "$dist" "$version" <<'CHECK' || return 1
import sys, zipfile
dist, version = sys.argv[1:]
win = zipfile.ZipFile("%s/velmora-%s-win32.zip" % (dist, version)).namelist()
page = zipfile.ZipFile("%s/velmora-%s-web.zip" % (dist, version))
html = page.read("velmora-%s-web/index.html" % version).decode("utf-8")
for name, ok in (("the ZIP's COPYRIGHT.txt and NOTICES.txt", {n.split("/")[-1] for n in win} >= {"COPYRIGHT.txt", "NOTICES.txt"}),
                 ("the page's notices", '<script type="application/json" id="notices">{' in html)):
    if not ok:
        sys.exit("release: no %s" % name)
CHECK

    # What built them, what is in them, and their checksums; a trial's say
    # that it is one.
    "$python" "$src/packaging/components.py" buildinfo "$dist" "$work/control" "$SOURCE_DATE_EPOCH" "$commit" \
        "$kind" "$dist/velmora-$version.buildinfo"
    "$python" "$src/packaging/components.py" spdx "$dist" "$work/control" "$SOURCE_DATE_EPOCH" "$commit" "$kind" \
        "$dist/velmora-$version.spdx.json"
    "$python" "$src/tests/release/spdx_check.py" "$dist/velmora-$version.spdx.json" "$dist"
    (cd "$dist" && {
        [ "$kind" = release ] ||
            echo "# A TRIAL of Velmora $version, not a release: built from commit $commit$changes"
        find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort | xargs -d '\n' sha256sum
    } >SHA256SUMS && sha256sum --quiet --strict -c SHA256SUMS)
    normalise "$dist"
}

started=$SECONDS
if [ "$check" -eq 0 ]; then
    # A trial never takes the release's place.
    out=dist
    [ "$kind" = release ] || out=build/trial-dist
    build "$root/build/release" "$root/$out"
    echo "release: $out/ made in $((SECONDS - started)) s from commit $commit$changes${changes:+ (a trial)}:"
    cat "$out/SHA256SUMS"
    exit 0
fi

# Two builds, one after the other, in two folders; then each artifact compared.
build "$root/build/reproducible/a" "$root/build/reproducible/a-dist"
first=$((SECONDS - started))
build "$root/build/reproducible/b" "$root/build/reproducible/b-dist"
a=$root/build/reproducible/a-dist
b=$root/build/reproducible/b-dist
differ=0
for file in $( (cd "$a" && ls; cd "$b" && ls) | LC_ALL=C sort -u); do
    if [ ! -e "$a/$file" ] || [ ! -e "$b/$file" ]; then
        echo "DIFFERS: $file is in one build only"
        differ=1
    elif cmp -s "$a/$file" "$b/$file"; then
        echo "same: $file"
    else
        differ=1
        echo "DIFFERS: $file, at these bytes (offset, then the octal values):"
        cmp -l "$a/$file" "$b/$file" | head -n 20 || true
        if command -v diffoscope >/dev/null 2>&1; then
            diffoscope --text - "$a/$file" "$b/$file" | head -n 60 || true
        fi
    fi
done
echo "release: two builds took $first s and $((SECONDS - started - first)) s on $jobs cores"
if [ "$differ" -ne 0 ]; then
    echo "release: the two builds differ"
    exit 1
fi
echo "release: the two builds are the same, byte for byte"
cat "$a/SHA256SUMS"
