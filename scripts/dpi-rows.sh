# Sourced by dpisheet.sh and the display-scale program test: the real dock's row in a prefix of
# its own at a chosen DPI. This Wine takes one DPI for every monitor, from
# "HKCU\Control Panel\Desktop" "LogPixels", read when the prefix's server starts; so each DPI
# starts the server again. Needs wine-session.sh sourced, DISPLAY set and the build in $BUILD.

# zv_dpi_prepare WORK : a copy of the staged program folder in WORK/Zelvane whose Settings.ini
# holds a row of five launchers at the bottom edge, the middle one the program's own
# multi-size icon file (16 to 256 pixels).
zv_dpi_prepare() {
  local work="$1"
  rm -rf "$work"
  mkdir -p "$work"
  cp -r "$BUILD/Zelvane" "$work/Zelvane"
  cp "$ROOT/src/resources/Zelvane.ico" "$work/Zelvane/Icons/Sizes.ico"
  # Stored beside the program, so the prefix's registry keeps no items; UTF-16 with a byte
  # order mark, as the dock writes it.
  python3 - "$work/Zelvane/Settings.ini" <<'PY'
import sys
pictures = ["Icons\\My Computer.png", "Icons\\My Documents.png", "Icons\\Sizes.ico", "Icons\\My Pictures.png",
            "Icons\\Recycle Bin.png"]
lines = ["[Software\\Zelvane]", "LoadError=0", "Side=1", "HideLabels=0", "[Software\\Zelvane\\Icons]",
         "count=%d" % len(pictures)]
for n, p in enumerate(pictures):
    lines += ["%d-Title=Item %d" % (n, n), "%d-FileName=%s" % (n, p), "%d-Command=C:\\none\\x%d.exe" % (n, n)]
open(sys.argv[1], "wb").write(b"\xff\xfe" + "\r\n".join(lines + [""]).encode("utf-16-le"))
PY
}

# zv_dpi_start WORK DPI : the prefix's server started again at DPI, the dock of WORK started on
# it with the pointer away; prints the icons as its accessible tree reports them ("left top
# right bottom role name"), once all five are there. Fails when they do not come.
zv_dpi_start() {
  local work="$1" dpi="$2" items=""
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  wineserver -k >/dev/null 2>&1 || true
  wineserver -p
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
  xdotool mousemove 5 450
  (cd "$work/Zelvane" && wine ./Zelvane.exe >/dev/null 2>&1 &)
  for _ in $(seq 1 60); do
    items="$(wine "$BUILD/tools/zv_dockitems.exe" 2>/dev/null | tr -d '\r' | grep ' 43 ' || true)"
    if [ "$(echo "$items" | grep -c ' 43 ')" -ge 5 ]; then
      sleep 2  # the row settles
      wine "$BUILD/tools/zv_dockitems.exe" 2>/dev/null | tr -d '\r' | grep ' 43 '
      return 0
    fi
    sleep 0.5
  done
  echo "dpi-rows: the dock's five icons did not come at $dpi DPI" >&2
  return 1
}

# zv_dpi_stop : ends the dock with the prefix's server (the settings are a throwaway copy).
zv_dpi_stop() {
  wineserver -k >/dev/null 2>&1 || true
}
