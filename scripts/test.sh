#!/bin/bash
# Sets up a fresh Debian machine, builds Zelvane and its tests, and runs every test under Wine
# on a private Xvfb display with private Wine prefixes. Ends every process it started.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${ZV_BUILD_DIR:-$ROOT/build}"
export ZV_BUILD_DIR="$BUILD"
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh"

. "$ROOT/scripts/wine-session.sh"
trap zv_cleanup EXIT
zv_start_xvfb 1600x900
zv_boot_prefix "$BUILD/wine-prefix"
zv_boot_prefix "$BUILD/wine-prefix-hook"
zv_start_multimonitor
zv_boot_multimonitor_prefix "$BUILD/wine-prefix-mm"
zv_start_composited
DISPLAY="$ZV_COMP_DISPLAY" zv_boot_prefix "$BUILD/wine-prefix-comp"
export WINEPREFIX="$BUILD/wine-prefix"

cd "$BUILD"
ctest --output-on-failure -j"$(nproc)" --timeout 300 "$@"
