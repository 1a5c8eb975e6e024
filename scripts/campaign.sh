# Sourced by the campaign scripts (kill-during-save.sh, soak.sh): the real dock in a copy of the
# staged program folder on a display and in a prefix of the campaign's own, driven by X input.
# Needs wine-session.sh sourced first, and CAMPAIGN_FOLDER, WINEPREFIX and DISPLAY set.

# campaign_display N : an Xvfb of 1600x900 on display :N (or a free one when N is empty),
# exported as DISPLAY and ended by zv_cleanup.
campaign_display() {
  local n="${1:-}"
  if [ -z "$n" ]; then n="$(zv_free_display)"; fi
  if [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; then
    echo "campaign: display :$n is taken" >&2
    return 1
  fi
  Xvfb ":$n" -screen 0 1600x900x24 -nolisten tcp >/dev/null 2>&1 &
  ZV_PIDS+=($!)
  export DISPLAY=":$n"
  for _ in $(seq 1 50); do
    if xdpyinfo >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  echo "campaign: Xvfb on $DISPLAY did not come up" >&2
  return 1
}

# A Linux path as Wine's Z: drive shows it.
campaign_winpath() { printf 'Z:%s' "${1//\//\\}"; }

# campaign_settings FILE ITEMS... : writes a Settings.ini (UTF-16LE with its mark) for the dock
# on the bottom edge with these items: "-" a separator, anything else an item of that title that
# opens the system's notepad.
campaign_settings() {
  python3 - "$@" <<'PY'
import sys
path, titles = sys.argv[1], sys.argv[2:]
t = "[Software\\Zelvane]\r\nLoadError=0\r\nSide=1\r\n\r\n[Software\\Zelvane\\Icons]\r\n"
for n, title in enumerate(titles):
    if title == "-":
        t += "%d-IsSeparator=1\r\n" % n
    else:
        t += "%d-Title=%s\r\n%d-FileName=Icons\\My Computer.png\r\n%d-Command=C:\\windows\\system32\\notepad.exe\r\n" % (n, title, n, n)
t += "count=%d\r\n" % len(titles)
open(path, "wb").write(b"\xff\xfe" + t.encode("utf-16-le"))
PY
}

# The Linux process that runs the campaign folder's Zelvane.exe (empty when none runs).
campaign_dock_pid() {
  local pid cmd win="${CAMPAIGN_WINFOLDER,,}\\zelvane.exe" unix="${CAMPAIGN_FOLDER,,}/zelvane.exe"
  for pid in $(pgrep -f -i 'Zelvane\.exe' 2>/dev/null); do
    cmd="$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)" || continue
    cmd="${cmd,,}"
    # The Wine loader that starts it goes by the same command line: the process that runs it
    # holds the program's module.
    case "$cmd" in
      *"$win"*|*"$unix"*) grep -qi 'zelvane\.exe' "/proc/$pid/maps" 2>/dev/null && { echo "$pid"; return 0; } ;;
    esac
  done
  return 0
}

# campaign_start_dock : starts the folder's dock in the background.
campaign_start_dock() {
  xdotool mousemove 800 300 >/dev/null 2>&1 || true
  (cd "$CAMPAIGN_FOLDER" && exec wine "$CAMPAIGN_FOLDER/Zelvane.exe" >/dev/null 2>&1) &
  disown $!
}

# The running dock's items, one "x y role name" line each (x, y the centre), in order.
campaign_items() {
  timeout 20 wine "$ZV_BUILD_DIR/tools/zv_dockitems.exe" 2>/dev/null | tr -d '\r' |
    awk '{name = $6; for (i = 7; i <= NF; ++i) name = name " " $i; print int(($1 + $3) / 2), int(($2 + $4) / 2), $5, name}' || true
}

# campaign_wait_items N SECONDS : waits until the dock reports at least N items.
campaign_wait_items() {
  local want="$1" until=$((SECONDS + $2)) got
  while [ "$SECONDS" -lt "$until" ]; do
    got="$(campaign_items | wc -l)"
    if [ "$got" -ge "$want" ]; then return 0; fi
    sleep 0.3
  done
  return 1
}

# The drags below end by letting go of the button, unless CAMPAIGN_HOLD=1: then the caller
# gives that last input itself (xdotool mouseup 1), timed as it needs.
campaign_let_go() {
  if [ "${CAMPAIGN_HOLD:-0}" != 1 ]; then xdotool mouseup 1; fi
}

# campaign_drag X1 Y1 X2 Y2 : presses at the first point, moves in steps to the second, lets go.
campaign_drag() {
  local x1="$1" y1="$2" x2="$3" y2="$4" i steps=8
  xdotool mousemove "$x1" "$y1"; sleep 0.3
  xdotool mousedown 1; sleep 0.1
  for i in $(seq 1 "$steps"); do
    xdotool mousemove $((x1 + (x2 - x1) * i / steps)) $((y1 + (y2 - y1) * i / steps))
    sleep 0.05
  done
  sleep 0.3
  campaign_let_go
}

# campaign_throw X Y : throws the icon at X,Y off the bottom edge's dock (up, far from the row).
campaign_throw() {
  local x="$1" y="$2" dy
  xdotool mousemove "$x" "$y"; sleep 0.3
  xdotool mousedown 1
  for dy in 10 30 60 100 160 220 280 340; do xdotool mousemove "$x" $((y - dy)); sleep 0.05; done
  sleep 0.3
  campaign_let_go
}

# campaign_drop FILE X Y : another program drags FILE (a Linux path) onto the point X,Y and lets
# go there. Returns once the pointer is let go (or is to be let go); the dragging program ends by itself.
campaign_drop() {
  local file="$1" x="$2" y="$3" out
  out="$(mktemp)"
  wine "$ZV_BUILD_DIR/fixtures/zv_dragsource.exe" hdrop 100 100 "$(campaign_winpath "$file")" >"$out" 2>/dev/null &
  local source=$!
  for _ in $(seq 1 100); do
    if grep -q ready "$out" 2>/dev/null; then break; fi
    sleep 0.1
  done
  sleep 0.3
  xdotool mousemove 150 150; sleep 0.2
  xdotool mousedown 1; sleep 0.3
  xdotool mousemove 300 400; sleep 0.2
  xdotool mousemove "$((x - 10))" "$y"; sleep 0.2
  xdotool mousemove "$x" "$y"; sleep 0.4
  campaign_let_go
  ( sleep 15; kill "$source" 2>/dev/null; rm -f "$out" ) >/dev/null 2>&1 &
}
