#!/bin/bash
# Sets up a fresh Debian machine, builds Zelvane and starts the dock under Wine.
#   With $DISPLAY set: runs on that display until the dock quits.
#   Without one: runs on a private Xvfb with a desktop picture and a compositing manager (so the
#   layered windows blend as on Windows), saves a screenshot after a few seconds, says where,
#   and ends everything it started.
# Options: --seconds N (headless: how long to wait before the screenshot, default 8)
#          --shot PATH (headless: where to save it, default build/screenshot.png)
#          --side 0..3 (the screen edge: 0 top, 1 bottom, 2 left, 3 right; stored as "Side")
#          --edges     (headless: one screenshot per edge, build/screenshot-<edge>.png)
#          --clock     (headless: the clock docklet beside ordinary icons, at rest and magnified,
#                      build/screenshot-clock-rest.png and build/screenshot-clock-magnified.png)
#          --effects   (headless: a clicked icon mid-bounce, build/screenshot-bounce.png, and a
#                       thrown icon's poof, build/screenshot-poof.png)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${ZV_BUILD_DIR:-$ROOT/build}"
export ZV_BUILD_DIR="$BUILD"
SECONDS_BEFORE_SHOT=8
SHOT="$BUILD/screenshot.png"
SIDE=""
EDGES=0
EFFECTS=0
CLOCK=0
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) SECONDS_BEFORE_SHOT="$2"; shift 2 ;;
    --shot) SHOT="$2"; shift 2 ;;
    --side) SIDE="$2"; shift 2 ;;
    --edges) EDGES=1; shift ;;
    --effects) EFFECTS=1; shift ;;
    --clock) CLOCK=1; shift ;;
    *) echo "run.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
bash "$ROOT/scripts/setup.sh"
# Only what the run uses: the program folder (the program, the hook library, the clock), and the
# tool that reads the icons' places for the shots that point at icons. The tests are test.sh's.
targets=(stage)
if [ "$EFFECTS" = 1 ] || [ "$CLOCK" = 1 ]; then targets+=(zv_dockitems); fi
bash "$ROOT/scripts/build.sh" "${targets[@]}"

. "$ROOT/scripts/wine-session.sh"
trap zv_cleanup EXIT
headless=0
if [ -z "${DISPLAY:-}" ]; then
  headless=1
  zv_start_xvfb 1600x900
  zv_desktop "$ROOT/assets/art/wallpaper.png"
fi
zv_boot_prefix "$BUILD/wine-prefix-run"
export WINEPREFIX="$BUILD/wine-prefix-run"

set_side() {
  wine reg add 'HKCU\Software\Zelvane' /v Side /t REG_SZ /d "$1" /f >/dev/null 2>&1
}

if [ "$headless" = 0 ]; then
  if [ -n "$SIDE" ]; then set_side "$SIDE"; fi
  echo "run.sh: starting Zelvane on $DISPLAY (quit it from its menu or close it)"
  wine "$BUILD/Zelvane/Zelvane.exe" || true
  exit 0
fi

# shoot SIDE FILE: starts the dock on that edge, rests the pointer on its row (so the shot
# shows the magnification and a label), saves a screenshot and ends the dock.
shoot() {
  local side="$1" file="$2" x=800 y=30
  if [ -n "$side" ]; then set_side "$side"; fi
  case "$side" in
    1) x=800; y=875 ;;
    2) x=30; y=430 ;;
    3) x=1570; y=430 ;;
  esac
  xdotool mousemove 5 450 >/dev/null 2>&1 || true
  wine "$BUILD/Zelvane/Zelvane.exe" >/dev/null 2>&1 &
  local pid=$!
  sleep "$SECONDS_BEFORE_SHOT"
  xdotool mousemove "$x" "$y" >/dev/null 2>&1 || true
  sleep 0.3
  xdotool mousemove $((x + 2)) $((y + 1)) >/dev/null 2>&1 || true
  sleep 1
  import -display "$DISPLAY" -window root "$file"
  echo "run.sh: screenshot of the running dock saved to $file"
  # End the dock and the prefix's server, then bring the server back for the next shot.
  kill "$pid" >/dev/null 2>&1 || true
  wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX="$WINEPREFIX" wineserver -p >/dev/null 2>&1 || true
  WINEPREFIX="$WINEPREFIX" timeout 120 wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

# The icons' centres along the dock, in order (separators left out), as assistive technology
# reads the running dock.
icon_centres() {
  wine "$BUILD/tools/zv_dockitems.exe" 2>/dev/null | tr -d '\r' |
    awk '$5 != 21 {print int(($1 + $3) / 2), int(($2 + $4) / 2)}'
}

# shoot_effects: on the top edge, clicks the third icon and shoots it mid-hop, then throws the
# fifth one off the dock and shoots its cloud.
shoot_effects() {
  set_side 0
  wine reg add 'HKCU\Software\Zelvane' /v IconActivationFX /t REG_SZ /d 2 /f >/dev/null 2>&1
  xdotool mousemove 5 450 >/dev/null 2>&1 || true
  wine "$BUILD/Zelvane/Zelvane.exe" >/dev/null 2>&1 &
  local pid=$!
  sleep "$SECONDS_BEFORE_SHOT"
  mapfile -t centres < <(icon_centres)
  if [ "${#centres[@]}" -lt 5 ]; then
    echo "run.sh: the dock shows too few icons for the effects" >&2
  else
    read -r x y <<<"${centres[2]}"
    xdotool mousemove "$x" "$y"; sleep 0.6
    xdotool click 1; sleep 0.2
    import -display "$DISPLAY" -window root "$BUILD/screenshot-bounce.png"
    echo "run.sh: a bouncing icon saved to $BUILD/screenshot-bounce.png"
    sleep 1.5
    read -r x y <<<"${centres[4]}"
    xdotool mousemove "$x" "$y"; sleep 0.6
    xdotool mousedown 1
    for dy in 20 60 100 160 220 280 340; do xdotool mousemove "$x" $((y + dy)); sleep 0.05; done
    sleep 0.4
    xdotool mouseup 1
    sleep 0.05
    import -display "$DISPLAY" -window root "$BUILD/screenshot-poof.png"
    echo "run.sh: a poof saved to $BUILD/screenshot-poof.png"
  fi
  kill "$pid" >/dev/null 2>&1 || true
  wine reg delete 'HKCU\Software\Zelvane' /v IconActivationFX /f >/dev/null 2>&1 || true
}

# shoot_clock: a copy of the program folder whose Settings.ini holds a few stock icons and the
# clock; the dock on the bottom edge, shot at rest and with the pointer on the clock.
shoot_clock() {
  local folder="$BUILD/run-clock"
  rm -rf "$folder"
  cp -a "$BUILD/Zelvane" "$folder"
  python3 - "$folder/Settings.ini" <<'PY'
import sys
items = [("My Computer", "Icons\\My Computer.png", "C:\\", ""),
         ("My Documents", "Icons\\My Documents.png", "C:\\users", ""),
         ("", "", "", "Docklets\\Meridel\\Meridel.dll"),
         ("My Music", "Icons\\My Music.png", "C:\\users", ""),
         ("Control Panel", "Icons\\Control Panel.png", "C:\\windows", "")]
t = "[Software\\Zelvane]\r\nLoadError=0\r\nSide=1\r\n\r\n[Software\\Zelvane\\Icons]\r\n"
for n, (title, image, command, docklet) in enumerate(items):
    for key, value in (("-Title", title), ("-FileName", image), ("-Command", command), ("-DockletFile", docklet)):
        t += "%d%s=%s\r\n" % (n, key, value)
t += "count=%d\r\n" % len(items)
open(sys.argv[1], "wb").write(b"\xff\xfe" + t.encode("utf-16-le"))
PY
  xdotool mousemove 5 450 >/dev/null 2>&1 || true
  wine "$folder/Zelvane.exe" >/dev/null 2>&1 &
  local pid=$!
  sleep "$SECONDS_BEFORE_SHOT"
  import -display "$DISPLAY" -window root "$BUILD/screenshot-clock-rest.png"
  echo "run.sh: the clock at rest saved to $BUILD/screenshot-clock-rest.png"
  mapfile -t centres < <(icon_centres)
  if [ "${#centres[@]}" -ge 3 ]; then
    read -r x y <<<"${centres[2]}"
    xdotool mousemove "$x" "$y"; sleep 0.3
    xdotool mousemove $((x + 2)) $((y + 1)); sleep 1
    import -display "$DISPLAY" -window root "$BUILD/screenshot-clock-magnified.png"
    echo "run.sh: the clock magnified saved to $BUILD/screenshot-clock-magnified.png"
  fi
  kill "$pid" >/dev/null 2>&1 || true
}

if [ "$CLOCK" = 1 ]; then
  shoot_clock
elif [ "$EFFECTS" = 1 ]; then
  shoot_effects
elif [ "$EDGES" = 1 ]; then
  names=(top bottom left right)
  for side in 0 1 2 3; do
    shoot "$side" "$BUILD/screenshot-${names[$side]}.png"
  done
  set_side 0
else
  shoot "$SIDE" "$SHOT"
fi
