#!/bin/bash
# Sets up a fresh Debian machine, builds Zelvane and starts the dock under Wine.
#   With $DISPLAY set: runs on that display until the dock quits.
#   Without one: runs on a private Xvfb with a desktop picture and a compositing manager (so the
#   layered windows blend as on Windows), saves a screenshot after a few seconds, says where,
#   and ends everything it started.
# Options: --seconds N (headless: how long to wait before the screenshot, default 8)
#          --shot PATH (headless: where to save it, default build/screenshot.png)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${ZV_BUILD_DIR:-$ROOT/build}"
export ZV_BUILD_DIR="$BUILD"
SECONDS_BEFORE_SHOT=8
SHOT="$BUILD/screenshot.png"
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) SECONDS_BEFORE_SHOT="$2"; shift 2 ;;
    --shot) SHOT="$2"; shift 2 ;;
    *) echo "run.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh"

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

if [ "$headless" = 0 ]; then
  echo "run.sh: starting Zelvane on $DISPLAY (quit it from its menu or close it)"
  wine "$BUILD/Zelvane/Zelvane.exe" || true
  exit 0
fi

wine "$BUILD/Zelvane/Zelvane.exe" >/dev/null 2>&1 &
DOCK_PID=$!
sleep "$SECONDS_BEFORE_SHOT"
# Put the pointer on the dock's row so the screenshot shows the magnification.
xdotool mousemove 800 30 >/dev/null 2>&1 || true
sleep 1
import -display "$DISPLAY" -window root "$SHOT"
echo "run.sh: screenshot of the running dock saved to $SHOT"
kill "$DOCK_PID" >/dev/null 2>&1 || true
