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
  xvfb xdotool x11-utils x11-xserver-utils imagemagick dbus dbus-x11 at-spi2-core python3-pyatspi python3-gi
  # packaging checks
  desktop-file-utils appstream binutils-mingw-w64-i686 dpkg-dev file
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
  else
    echo "setup: missing packages and neither root nor sudo: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
