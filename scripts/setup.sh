#!/bin/bash
# Installs what building, running and testing Zelvane needs on a Debian machine (64-bit only:
# never wine32 or any :i386 package). Safe to run again: it installs only what is missing.
set -euo pipefail
PACKAGES=(
  g++-mingw-w64-x86-64-posix mingw-w64-tools cmake make
  wine wine64 xvfb x11-xserver-utils x11-utils xdotool imagemagick xcompmgr hsetroot
  fonts-wine fonts-dejavu-core fonts-liberation2 librsvg2-bin googletest
  clang lld llvm nsis zip unzip
)
missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
