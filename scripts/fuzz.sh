#!/bin/bash
# Runs the fuzz driver (tools/fuzz): every reader of outside data (settings in the INI file and in
# the registry, language files, skins, pictures, icon bytes and icon modules, shortcuts, internet
# shortcuts, drop blocks, docklet texts and services) is fed COUNT mutated inputs made from the
# shipped files and the test fixtures, the heaps checked after each. Prints a table of inputs,
# the program's faults, the platform decoders' faults and seconds per reader. Deterministic for a
# given seed. On a fault the input that caused it is written to $BUILD/fuzz-findings and the
# campaign stops; replay one with: wine $BUILD/tools/zv_fuzz.exe --reader NAME --replay FILE.
#   bash scripts/fuzz.sh [SEED [COUNT [READER]]]     defaults: 1, 10000, every reader
# ZV_FUZZ_DISPLAY=:N runs it on that display number instead of a free one.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${ZV_BUILD_DIR:-$ROOT/build}"
SEED="${1:-1}"
COUNT="${2:-10000}"
READER="${3:-}"

bash "$ROOT/scripts/setup.sh"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
TARGETS=(zv_fuzz)
if grep -q zv_icondll "$BUILD/CMakeFiles/TargetDirectories.txt" 2>/dev/null; then TARGETS+=(zv_icondll); fi
cmake --build "$BUILD" -j"$(nproc)" --target "${TARGETS[@]}" >/dev/null

. "$ROOT/scripts/wine-session.sh"
trap zv_cleanup EXIT
# GDI+ and the shell want a display even where nothing is shown.
if [ -n "${ZV_FUZZ_DISPLAY:-}" ]; then
  Xvfb "$ZV_FUZZ_DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  ZV_PIDS+=($!)
  export DISPLAY="$ZV_FUZZ_DISPLAY"
  for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
else
  zv_start_xvfb 1024x768
fi
zv_boot_prefix "$BUILD/wine-prefix"
export WINEPREFIX="$BUILD/wine-prefix"

to_win() { echo "Z:$1" | tr '/' '\\'; }
mkdir -p "$BUILD/fuzz-findings"
ARGS=(--seed "$SEED" --count "$COUNT" --work "$(to_win "$BUILD/fuzz-work")" --findings "$(to_win "$BUILD/fuzz-findings")")
if [ -n "$READER" ]; then ARGS+=(--reader "$READER"); fi
set +e
wine "$BUILD/tools/zv_fuzz.exe" "${ARGS[@]}" 2>&1 | tr -d '\r'
STATUS=${PIPESTATUS[0]}
set -e
echo "findings (if any) in $BUILD/fuzz-findings"
exit "$STATUS"
