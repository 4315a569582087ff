#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Velmora need,
# skipping what is already there. Safe to run again.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # window, chart generator, fonts
  qt6-base-dev qt6-base-dev-tools libgl-dev libgif-dev fonts-liberation
  # end-to-end and screenshots
  xvfb xdotool xclip x11-utils x11-xserver-utils imagemagick dbus dbus-x11 at-spi2-core python3-pyatspi python3-gi python3-xlib
  # packaging checks
  desktop-file-utils appstream binutils-mingw-w64-i686 dpkg-dev file
  # a comma-decimal locale for the tests of the other locale
  locales
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# The Russian locale, for the tests that check the other decimal separator.
ensure_locale() {
  if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
    echo "setup: generating the ru_RU.UTF-8 locale"
    "${sudo[@]}" localedef -i ru_RU -f UTF-8 ru_RU.UTF-8 || echo "setup: could not generate ru_RU.UTF-8; its tests will skip"
  fi
}

sudo=()
if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
fi

if [ ${#missing[@]} -eq 0 ]; then
  ensure_locale
  exit 0
fi

echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -ne 0 ] && [ ${#sudo[@]} -eq 0 ]; then
  echo "setup: missing packages and neither root nor sudo: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
ensure_locale
