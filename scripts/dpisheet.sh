#!/bin/bash
# Draws build/dpisheet.png: the same row of the real dock at 96, 144 and 192 DPI (100, 150 and
# 200 %), at rest and with the pointer resting on its middle icon, which shows the program's own
# multi-size icon file (16 to 256 pixels). This Wine takes one DPI for every monitor, from
# "HKCU\Control Panel\Desktop" "LogPixels"; the script sets it in a prefix of its own and starts
# that prefix's server again for each scale. It also prints each row's icon places as the dock's
# accessible tree reports them.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${ZV_BUILD_DIR:-$ROOT/build}"
export ZV_BUILD_DIR="$BUILD"
bash "$ROOT/scripts/setup.sh" >/dev/null
bash "$ROOT/scripts/build.sh" >/dev/null
cmake --build "$BUILD" --target zv_dockitems >/dev/null

. "$ROOT/scripts/wine-session.sh"
. "$ROOT/scripts/dpi-rows.sh"
trap zv_cleanup EXIT
WORK="$BUILD/dpisheet"
zv_dpi_prepare "$WORK"
zv_start_xvfb 1600x900
zv_desktop "$ROOT/assets/art/wallpaper.png"
PREFIX="$BUILD/wine-prefix-dpi"
zv_boot_prefix "$PREFIX" >/dev/null
export WINEPREFIX="$PREFIX"

shots=()
for dpi in 96 144 192; do
  items="$(zv_dpi_start "$WORK" "$dpi")"
  echo "== $dpi DPI: icons at rest (left top right bottom role name)"
  echo "$items"
  import -display "$DISPLAY" -window root -crop 1600x340+0+560 +repage "$WORK/rest-$dpi.png"
  # The pointer onto the middle icon, through a neighbouring pixel first.
  read -r l t r b _ <<<"$(echo "$items" | sed -n 3p)"
  x=$(((l + r) / 2)); y=$(((t + b) / 2))
  xdotool mousemove $((x - 1)) "$y"; sleep 0.3; xdotool mousemove "$x" "$y"; sleep 1.5
  echo "== $dpi DPI: magnified"
  wine "$BUILD/tools/zv_dockitems.exe" 2>/dev/null | tr -d '\r' | grep ' 43 ' || true
  import -display "$DISPLAY" -window root -crop 1600x340+0+560 +repage "$WORK/magnified-$dpi.png"
  xdotool mousemove 5 450
  zv_dpi_stop
  shots+=("$WORK/rest-$dpi.png" "$WORK/magnified-$dpi.png")
done
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1 || true
montage -label '%t' "${shots[@]}" -tile 2x3 -geometry +4+4 -background '#202020' -fill white "$BUILD/dpisheet.png"
echo "contact sheet in $BUILD/dpisheet.png"
