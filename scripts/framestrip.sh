#!/bin/bash
# Draws build/framestrip.png: the frames the dock shows (bottom edge, the default items) while the
# pointer enters its row, crosses it and leaves, one every three display refreshes, each as the
# screen would show it. Time and pointer are driven frame by frame: every run draws the same.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${ZV_BUILD_DIR:-$ROOT/build}"
export ZV_BUILD_DIR="$BUILD"
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh" >/dev/null
cmake --build "$BUILD" --target zv_framestrip >/dev/null
. "$ROOT/scripts/wine-session.sh"
trap zv_cleanup EXIT
zv_start_xvfb 1600x900
zv_boot_prefix "$BUILD/wine-prefix" >/dev/null
export WINEPREFIX="$BUILD/wine-prefix"
wine "$BUILD/tools/zv_framestrip.exe" </dev/null 2>&1 | tr -d '\r'
