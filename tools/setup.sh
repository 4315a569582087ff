#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Velmora
# need, skipping what is already there. Safe to run again. Debian 12 and 13.
#   setup.sh        everything the tests need (the Windows ones included)
#   setup.sh run    only what building, packaging and starting Velmora need
#   setup.sh release  what tools/release.sh needs: every artifact and the
#                   window's screenshot
# As root it installs; as a user it uses sudo; without sudo it prints the line
# to run as root and stops.
set -euo pipefail

build_packages=(
  cmake ninja-build g++ pkgconf
  # the tests and benchmarks are configured with every build
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # the window (Qt Widgets; giflib decodes the chart when it is built), its
  # fonts, and Qt's own texts in the user's language
  qt6-base-dev qt6-base-dev-tools libgl-dev libgif-dev fonts-liberation qt6-translations-l10n
  # localedef, for en_US.UTF-8 and the comma-decimal ru_RU.UTF-8
  locales
  # numbers are read by fast_float, compiled into every build from its headers
  libfast-float-dev
  # the .deb, built from debian/ by dpkg-buildpackage with debhelper (its other
  # build dependencies are above, and its screenshot's below)
  dpkg-dev debhelper file
  # which dpkg-buildpackage requires of every build, whatever debian/control says
  build-essential
)
test_packages=(
  # clang with the sanitizers and libFuzzer; clang-format for the format check
  clang libclang-rt-dev clang-format
  # end-to-end and screenshots; stress-ng, the load of tools/test-under-load.sh
  xvfb xdotool xclip x11-utils x11-xserver-utils imagemagick dbus dbus-x11 at-spi2-core stress-ng
  # Qt's Wayland plugin, which a Wayland display that does not answer is
  # tried with; git and make, for the README's commands run in a clone
  qt6-wayland git make
  python3-pyatspi python3-gi python3-xlib
  # the screen reader test: Orca, speaking through espeak-ng to libao's null output
  orca speech-dispatcher speech-dispatcher-espeak-ng speech-dispatcher-audio-plugins espeak-ng libao4
  # packaging checks; man-db reads the manual page back under both names
  desktop-file-utils appstream lintian man-db
  # hardening-check, which reads the hardening back from the installed program
  devscripts
  # the Windows program: cross compiler, installer, and Wine to run it; Wine's
  # bitmap fonts, for the captions under the bitmap "MS Sans Serif"
  g++-mingw-w64-i686 binutils-mingw-w64-i686 nsis wine wine32:i386 fonts-wine
  # the page: Emscripten (and its node), and the browsers it is tested in,
  # Chromium through its driver and Selenium, Firefox ESR over WebDriver BiDi
  emscripten chromium chromium-driver python3-selenium python3-websocket firefox-esr
)

# tools/release.sh: Velmora.exe, its ZIP and installer, the page, the window's
# screenshot on Xvfb, and the Python that writes the ZIPs, the notices and the
# bill of materials.
release_packages=(
  g++-mingw-w64-i686 binutils-mingw-w64-i686 nsis emscripten
  xvfb xdotool x11-xserver-utils imagemagick python3 git
)

case "${1:-test}" in
  run) packages=("${build_packages[@]}") ;;
  release) packages=("${build_packages[@]}" "${release_packages[@]}") ;;
  test) packages=("${build_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: setup.sh [run|release|test]" >&2; exit 2 ;;
esac

# What differs between the releases is chosen here, and only here. Both
# releases have every package above under the same name.
# shellcheck source=/dev/null
. /etc/os-release
case "${ID:-}:${VERSION_ID:-}" in
  debian:12 | debian:13) ;;
  *) echo "setup: this is ${PRETTY_NAME:-an unknown system}; the package names are those of Debian 12 and 13" >&2 ;;
esac

# Output is read whole before matching: with pipefail, a grep -q that stops
# reading early would fail the pipe.
installed() {
  [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
# npm, for the page tests' axe-core: Debian's package, unless a node that
# carries its own npm is installed.
if [ "${1:-test}" = test ] && ! command -v npm >/dev/null 2>&1; then
  installed npm || missing+=(npm)
fi

# What the page's tests take from npm (tests/web/package.json, the versions
# pinned in its package-lock.json), into tests/web/node_modules, as the user
# who runs this: only where it is not there already at that version.
npm_packages() {
  [ "${1:-test}" = test ] || return 0
  local web want have
  web="$(dirname "$0")/../tests/web"
  want=$(sed -n 's/.*"axe-core": "\([0-9.]*\)".*/\1/p' "$web/package.json")
  # (no node_modules yet: sed fails, and the pipe with it)
  have=$({ sed -n 's/.*"version": "\([0-9.]*\)".*/\1/p' "$web/node_modules/axe-core/package.json" 2>/dev/null ||
    true; } | head -n1)
  [ -n "$want" ] && [ "$want" = "$have" ] && return 0
  echo "setup: npm ci (axe-core $want, for the page's tests)"
  # Without the npm registry (no network, or a TLS proxy whose certificate
  # this system does not hold) the page's accessibility rules are skipped,
  # visibly, by the test that needs them; nothing else depends on them.
  if ! (cd "$web" && npm ci --no-audit --no-fund --loglevel=error); then
    echo "setup: npm ci failed: the page's tests will skip axe-core's rules" >&2
  fi
}

# The locales are enabled in /etc/locale.gen as well as generated: an upgrade
# of the locales package (which installing wine32 can bring, with libc6)
# rebuilds the locale archive from that file, and would drop any other.
locales_wanted=(en_US ru_RU)
find_missing_locales() {
  local present l
  present=$(locale -a 2>/dev/null)
  locales_missing=()
  for l in "${locales_wanted[@]}"; do
    grep -qix "$l\.utf-\?8" <<<"$present" || locales_missing+=("$l")
  done
}
find_missing_locales

if [ ${#missing[@]} -eq 0 ] && [ ${#locales_missing[@]} -eq 0 ]; then
  npm_packages "${1:-test}"
  exit 0
fi

# wine32 is the only package of another architecture.
need_i386=0
for p in "${missing[@]}"; do
  case "$p" in *:i386) grep -qx i386 <<<"$(dpkg --print-foreign-architectures)" || need_i386=1 ;; esac
done

# The package lists need fetching when there are none, when they are more
# than a day old, when a foreign architecture was just added, or when they do
# not know a package we want.
unknown_to_apt() {
  local p
  for p in "${missing[@]}"; do
    grep -q 'Candidate: [^(]' <<<"$(apt-cache policy "$p" 2>/dev/null)" || echo "$p"
  done
}
lists=/var/lib/apt/lists
need_update=0
if [ $need_i386 -eq 1 ] || ! compgen -G "$lists/*_Packages*" >/dev/null ||
  [ -z "$(find "$lists/partial" "$lists" -maxdepth 0 -mmin -1440 2>/dev/null)" ] ||
  [ -n "$(unknown_to_apt)" ]; then
  need_update=1
fi

# The commands that enable and generate the missing locales.
locale_commands() {
  local l
  for l in "${locales_missing[@]}"; do
    echo "{ grep -qx '$l.UTF-8 UTF-8' /etc/locale.gen || echo '$l.UTF-8 UTF-8' >>/etc/locale.gen; }"
  done
  [ ${#locales_missing[@]} -eq 0 ] || echo "locale-gen"
}

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    line=()
    [ $need_i386 -eq 1 ] && line+=("dpkg --add-architecture i386")
    [ $need_update -eq 1 ] && line+=("apt-get update")
    [ ${#missing[@]} -gt 0 ] && line+=("apt-get install -y --no-install-recommends ${missing[*]}")
    mapfile -t -O ${#line[@]} line < <(locale_commands)
    joined=$(printf ' && %s' "${line[@]}")
    echo "setup: packages or locales are missing, and this user is not root and has no sudo." >&2
    echo "setup: run this as root, then run this command again:" >&2
    echo "    ${joined:4}" >&2
    exit 1
  fi
  sudo=(sudo)
fi

# sudo clears the environment: the front end is named on the command line.
apt_get=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get)
if [ ${#missing[@]} -gt 0 ]; then
  if [ $need_i386 -eq 1 ]; then
    echo "setup: adding the i386 architecture (for wine32)"
    "${sudo[@]}" dpkg --add-architecture i386
  fi
  if [ $need_update -eq 1 ]; then
    echo "setup: apt-get update"
    "${apt_get[@]}" update -qq
    unknown=$(unknown_to_apt | tr '\n' ' ')
    if [ -n "$unknown" ]; then
      echo "setup: ${PRETTY_NAME:-this system} has no package named: $unknown" >&2
      echo "setup: Velmora's package list is that of Debian 12 and 13" >&2
      exit 1
    fi
  fi
  echo "setup: installing ${missing[*]}"
  if ! "${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}"; then
    # Lists younger than a day can still name versions the mirror has dropped.
    [ $need_update -eq 0 ] || exit 1
    echo "setup: apt-get update, then installing again"
    "${apt_get[@]}" update -qq
    "${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}"
  fi
fi
# Checked again after installing: an upgrade of the locales package may have
# rebuilt the archive.
find_missing_locales
mapfile -t commands < <(locale_commands)
for command in "${commands[@]}"; do
  echo "setup: $command"
  "${sudo[@]}" sh -c "$command"
done
npm_packages "${1:-test}"
