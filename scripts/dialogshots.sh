#!/bin/bash
# Pictures of the dock's two dialogs into build/dialogshots: every page of the settings dialog and
# the icon settings dialog, in US English (-en) and German (-de), as the screen shows them.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${ZV_BUILD_DIR:-$ROOT/build}"
export ZV_BUILD_DIR="$BUILD"
bash "$ROOT/scripts/build.sh" >/dev/null
cmake --build "$BUILD" --target zv_dialogshots >/dev/null

OUT="$BUILD/dialogshots"
rm -rf "$OUT"
mkdir -p "$OUT"
. "$ROOT/scripts/wine-session.sh"
trap zv_cleanup EXIT
zv_start_xvfb 1600x1000
zv_desktop "$ROOT/assets/art/wallpaper.png"
zv_boot_prefix "$BUILD/wine-prefix-run"
export WINEPREFIX="$BUILD/wine-prefix-run"
# No window manager runs here: Wine draws the title bars itself, as Windows does.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
to_win() { echo "Z:$1" | tr '/' '\\'; }
wine "$BUILD/tools/zv_dialogshots.exe" "$(to_win "$BUILD/Zelvane")" "$(to_win "$OUT")" 2>&1 | tr -d '\r' | grep -v '^fixme\|^err:' || true
echo "pictures in $OUT"
ls "$OUT"
