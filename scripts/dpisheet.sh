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

WORK="$BUILD/dpisheet"
rm -rf "$WORK"
mkdir -p "$WORK"
cp -r "$BUILD/Zelvane" "$WORK/Zelvane"
cp "$ROOT/src/resources/Zelvane.ico" "$WORK/Zelvane/Icons/Sizes.ico"
# The row: five launchers, the middle one the multi-size icon. Stored beside the program, so the
# prefix's registry stays untouched; UTF-16 with a byte order mark, as the dock writes it.
python3 - "$WORK/Zelvane/Settings.ini" <<'PY'
import sys
pictures = ["Icons\\My Computer.png", "Icons\\My Documents.png", "Icons\\Sizes.ico", "Icons\\My Pictures.png",
            "Icons\\Recycle Bin.png"]
lines = ["[Software\\Zelvane]", "LoadError=0", "Side=1", "HideLabels=0", "[Software\\Zelvane\\Icons]",
         "count=%d" % len(pictures)]
for n, p in enumerate(pictures):
    lines += ["%d-Title=Item %d" % (n, n), "%d-FileName=%s" % (n, p), "%d-Command=C:\\none\\x%d.exe" % (n, n)]
open(sys.argv[1], "wb").write(b"\xff\xfe" + "\r\n".join(lines + [""]).encode("utf-16-le"))
PY

. "$ROOT/scripts/wine-session.sh"
trap zv_cleanup EXIT
zv_start_xvfb 1600x900
zv_desktop "$ROOT/assets/art/wallpaper.png"
PREFIX="$BUILD/wine-prefix-dpi"
zv_boot_prefix "$PREFIX" >/dev/null
export WINEPREFIX="$PREFIX"
to_win() { echo "Z:$1" | tr '/' '\\'; }

shots=()
for dpi in 96 144 192; do
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  # The server reads the DPI when it starts.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -p
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
  xdotool mousemove 5 450
  (cd "$WORK/Zelvane" && wine ./Zelvane.exe >/dev/null 2>&1 &)
  items=""
  for _ in $(seq 1 60); do
    items="$(wine "$BUILD/tools/zv_dockitems.exe" 2>/dev/null | tr -d '\r' || true)"
    [ "$(echo "$items" | grep -c ' 43 ')" -ge 5 ] && break
    sleep 0.5
  done
  sleep 2
  echo "== $dpi DPI: icons at rest (left top right bottom role name)"
  echo "$items" | grep ' 43 '
  import -display "$DISPLAY" -window root -crop 1600x340+0+560 +repage "$WORK/rest-$dpi.png"
  # The pointer onto the middle icon, through a neighbouring pixel first.
  read -r l t r b _ <<<"$(echo "$items" | grep ' 43 ' | sed -n 3p)"
  x=$(((l + r) / 2)); y=$(((t + b) / 2))
  xdotool mousemove $((x - 1)) "$y"; sleep 0.3; xdotool mousemove "$x" "$y"; sleep 1.5
  echo "== $dpi DPI: magnified"
  wine "$BUILD/tools/zv_dockitems.exe" 2>/dev/null | tr -d '\r' | grep ' 43 ' || true
  import -display "$DISPLAY" -window root -crop 1600x340+0+560 +repage "$WORK/magnified-$dpi.png"
  xdotool mousemove 5 450
  # Ends the dock with the prefix's server (its settings here are a throwaway copy).
  wineserver -k >/dev/null 2>&1 || true
  shots+=("$WORK/rest-$dpi.png" "$WORK/magnified-$dpi.png")
done
wineserver -k >/dev/null 2>&1 || true
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1 || true
montage -label '%t' "${shots[@]}" -tile 2x3 -geometry +4+4 -background '#202020' -fill white "$BUILD/dpisheet.png"
echo "contact sheet in $BUILD/dpisheet.png"
