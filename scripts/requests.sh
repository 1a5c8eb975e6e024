#!/bin/bash
# Counts the Wine server requests of each frame of the frame benchmark, by kind and by cause:
# runs zv_bench_frame with marks between its frames under a Wine server that traces every
# request, on a private display, and summarises the trace (tools/requests.py).
#
#   bash scripts/requests.sh [FRAMES]      (default 60 frames a sweep)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${ZV_BUILD_DIR:-$ROOT/build}"
export ZV_BUILD_DIR="$BUILD"
frames="${1:-60}"
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh" >/dev/null
trace="$(mktemp /tmp/zv-requests.XXXXXX)"
(
  . "$ROOT/scripts/wine-session.sh"
  trap 'wineserver -k 2>/dev/null || true; zv_cleanup' EXIT
  zv_start_xvfb 1600x900
  export WINEPREFIX="$BUILD/wine-prefix-bench"
  zv_first_boot "$WINEPREFIX" >/dev/null
  zv_wine_env
  wineserver -p -f -d1 2>"$trace" &
  sleep 1
  wine "$BUILD/bench/zv_bench_frame.exe" "$frames" --mark </dev/null >/dev/null 2>&1
) >/dev/null 2>&1
python3 "$ROOT/tools/requests.py" "$trace"
rm -f "$trace"
