#!/bin/bash
# Draws build/picturesheet.png: every stock picture and default-item picture of the staged
# program folder, and the program icon, loaded through the dock's own loader, at 48 px and at
# full size on a light and a dark backdrop.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${ZV_BUILD_DIR:-$ROOT/build}"
export ZV_BUILD_DIR="$BUILD"
bash "$ROOT/scripts/build.sh" >/dev/null
cmake --build "$BUILD" --target zv_picturesheet >/dev/null
. "$ROOT/scripts/wine-session.sh"
trap zv_cleanup EXIT
zv_start_xvfb 1024x768
zv_boot_prefix "$BUILD/wine-prefix"
export WINEPREFIX="$BUILD/wine-prefix"
# Wine's output goes to a file: its services would hold a pipe open.
wine "$BUILD/tools/zv_picturesheet.exe" </dev/null >"$BUILD/picturesheet.log" 2>&1 || { tr -d '\r' <"$BUILD/picturesheet.log"; exit 1; }
tr -d '\r' <"$BUILD/picturesheet.log"
