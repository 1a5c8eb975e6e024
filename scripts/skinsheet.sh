#!/bin/bash
# Draws one contact-sheet PNG per skin into build/skinsheets: every skin under the staged
# program folder's Skins plus the default skin, on all four screen edges.
#   bash scripts/skinsheet.sh             the staged program folder
#   bash scripts/skinsheet.sh --fixtures  the staged folder plus the fixture skins of
#                                         tests/fixtures/skinsheet (its Defaults only where the
#                                         staged folder has none)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${ZV_BUILD_DIR:-$ROOT/build}"
export ZV_BUILD_DIR="$BUILD"
bash "$ROOT/scripts/build.sh" >/dev/null
cmake --build "$BUILD" --target zv_skinsheet >/dev/null

FOLDER="$BUILD/Zelvane"
if [ "${1:-}" = "--fixtures" ]; then
  FOLDER="$BUILD/skinsheet-folder"
  rm -rf "$FOLDER"
  cp -r "$BUILD/Zelvane" "$FOLDER"
  cp -rn "$ROOT/tests/fixtures/skinsheet/Skins" "$ROOT/tests/fixtures/skinsheet/Defaults" "$FOLDER/"
fi
OUT="$BUILD/skinsheets"
mkdir -p "$OUT"

. "$ROOT/scripts/wine-session.sh"
trap zv_cleanup EXIT
zv_start_xvfb 1024x768
zv_boot_prefix "$BUILD/wine-prefix"
export WINEPREFIX="$BUILD/wine-prefix"
to_win() { echo "Z:$1" | tr '/' '\\'; }
wine "$BUILD/tools/zv_skinsheet.exe" "$(to_win "$FOLDER")" "$(to_win "$OUT")" 2>&1 | tr -d '\r'
echo "sheets in $OUT"
