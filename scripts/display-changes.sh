#!/bin/bash
# The display-change campaign: while the real dock runs, the primary display changes its size
# (100 times by default: smaller, larger, portrait) and a second monitor comes and goes, and after
# every change the dock must stand whole on one monitor, on its stored edge, at its stored offset.
# The dock's live owner counts and the resident anonymous memory of its Linux process are taken at
# the start and the end of each run; they must end where they began.
#
# The display server is TigerVNC's Xvnc: its RandR takes any size (modes are added with xrandr) and
# a VNC client's desktop layout gives it a second output. Sizes are changed from inside Wine with
# ChangeDisplaySettingsEx (tools/Displays.cpp), as a program or the display settings change them on
# Windows; Wine carries the change out on the server and tells every window (WM_DISPLAYCHANGE). A
# monitor is added or removed through the VNC desktop layout; this Wine follows that change but
# tells no window, so the script then sets the primary display to the size it has, which makes
# Wine announce the display as changed.
#
# Options: --changes N        size changes per run (default 100)
#          --runs "S:O:M ..."  one run per entry: Side (0 top 1 bottom 2 left 3 right), Offset
#                              (-100..100) and Monitor (0 first, 1 second, -1 all) (default
#                              "1:0:0 2:60:1")
#          --display N        the X display number (default: the first free one from 91)
#          --no-build         runs what is built and staged (another run just built it)
# Writes its log to $BUILD/display-changes/log.txt; exits 1 when any check failed.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${ZV_BUILD_DIR:-$ROOT/build}"
CHANGES=100
RUNS="1:0:0 2:60:1"
DISPLAY_NUMBER=""
BUILD_FIRST=1
while [ $# -gt 0 ]; do
  case "$1" in
    --changes) CHANGES="$2"; shift 2 ;;
    --runs) RUNS="$2"; shift 2 ;;
    --display) DISPLAY_NUMBER="$2"; shift 2 ;;
    --no-build) BUILD_FIRST=0; shift ;;
    *) echo "display-changes.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

bash "$ROOT/scripts/setup.sh"
missing=()
for p in tigervnc-standalone-server python3; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then missing+=("$p"); fi
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "$BUILD_FIRST" = 1 ] || [ ! -f "$BUILD/tools/zv_displays.exe" ]; then
  if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake --build "$BUILD" -j"$(nproc)" --target Zelvane ZelvaneHook stage zv_livecounts zv_dockitems zv_displays
fi

. "$ROOT/scripts/wine-session.sh"
PREFIX=""
trap 'end_dock; zv_cleanup' EXIT
WORK="$BUILD/display-changes"
rm -rf "$WORK"
mkdir -p "$WORK"
LOG="$WORK/log.txt"
: >"$LOG"
say() { echo "$*" | tee -a "$LOG"; }

# The display server, with its VNC side on a socket of its own (the layout client talks to it).
if [ -z "$DISPLAY_NUMBER" ]; then DISPLAY_NUMBER="$(zv_free_display)"; fi
if [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] || [ -e "/tmp/.X$DISPLAY_NUMBER-lock" ]; then
  echo "display-changes: display :$DISPLAY_NUMBER is taken" >&2
  exit 1
fi
SOCKET="$WORK/vnc.sock"
Xvnc ":$DISPLAY_NUMBER" -geometry 1600x900 -depth 24 -SecurityTypes None -rfbport -1 -rfbunixpath "$SOCKET" \
  -nolisten tcp -noreset >"$WORK/xvnc.log" 2>&1 &
ZV_PIDS+=($!)
export DISPLAY=":$DISPLAY_NUMBER"
for _ in $(seq 1 50); do
  if xdpyinfo >/dev/null 2>&1 && [ -S "$SOCKET" ]; then break; fi
  sleep 0.1
done
xdpyinfo >/dev/null 2>&1 || { echo "display-changes: Xvnc on $DISPLAY did not come up" >&2; exit 1; }

PREFIX="$BUILD/wine-prefix-display"
zv_boot_prefix "$PREFIX"
export WINEPREFIX="$PREFIX"
FOLDER="$WORK/Zelvane"
cp -r "$BUILD/Zelvane" "$FOLDER"

# layout "X,Y,W,H" ... : the VNC desktop layout, one screen per argument (the first the primary),
# asked as a VNC viewer asks for it.
layout() {
  python3 - "$SOCKET" "$@" <<'PY'
import socket, struct, sys
def take(s, n):
    b = b""
    while len(b) < n:
        c = s.recv(n - len(b))
        if not c: raise SystemExit("display-changes: the VNC server closed the connection")
        b += c
    return b
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
take(s, 12); s.sendall(b"RFB 003.008\n")
types = take(s, take(s, 1)[0])
if 1 not in types: raise SystemExit("display-changes: the VNC server wants a password")
s.sendall(b"\x01")
if struct.unpack(">I", take(s, 4))[0] != 0: raise SystemExit("display-changes: the VNC server refused us")
s.sendall(b"\x01")
take(s, 20); take(s, struct.unpack(">I", take(s, 4))[0])
s.sendall(struct.pack(">BxHii", 2, 2, 0, -308))  # raw, and the extended desktop size
screens = [tuple(int(v) for v in a.split(",")) for a in sys.argv[2:]]
width = max(x + w for x, y, w, h in screens)
height = max(y + h for x, y, w, h in screens)
message = struct.pack(">BxHHBx", 251, width, height, len(screens))
for n, (x, y, w, h) in enumerate(screens):
    message += struct.pack(">IHHHHI", n + 1, x, y, w, h, 0)
s.sendall(message)
s.sendall(struct.pack(">BBHHHH", 3, 0, 0, 0, 1, 1))
s.settimeout(5)
s.recv(64)  # the answer to the layout: it has been carried out
s.close()
PY
}

# set_size W H : the primary display becomes W x H through the system's display settings.
set_size() {
  local w="$1" h="$2" mode="zv$1x$2"
  xrandr --newmode "$mode" 60 "$w" "$w" "$w" "$w" "$h" "$h" "$h" "$h" >/dev/null 2>&1 || true
  xrandr --addmode VNC-0 "$mode" >/dev/null 2>&1 || true
  wine "$BUILD/tools/zv_displays.exe" "$w" "$h" >/dev/null 2>>"$LOG"
}

monitors() { wine "$BUILD/tools/zv_displays.exe" 2>/dev/null | tr -d '\r'; }

# dock_pid : the Linux process of the dock started in this run's prefix (its command line is the
# path Wine was given, so the prefix tells it from the docks of other sessions).
dock_pid() {
  local p
  for p in $(pgrep -f 'Zelvane\.exe' || true); do
    # The Wine loader that starts it goes by the same command line: the dock's process holds the
    # program's module.
    if { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$PREFIX" &&
      grep -qi 'zelvane\.exe' "/proc/$p/maps" 2>/dev/null; then
      echo "$p"
      return 0
    fi
  done
}

# end_dock : ends the run's dock by its process (the prefix's server going away can leave it
# behind) and then the server.
DOCK_PID=""
end_dock() {
  if [ -n "$DOCK_PID" ]; then
    kill "$DOCK_PID" >/dev/null 2>&1 || true
    for _ in $(seq 1 50); do
      if ! kill -0 "$DOCK_PID" 2>/dev/null; then break; fi
      sleep 0.1
    done
    kill -9 "$DOCK_PID" >/dev/null 2>&1 || true
    DOCK_PID=""
  fi
  if [ -n "${PREFIX:-}" ]; then
    WINEPREFIX="$PREFIX" wineserver -k >/dev/null 2>&1 || true
    # Services of the prefix that outlived their server (seen after display changes) go too.
    local p
    for p in $(pgrep -f '\.exe' || true); do
      if { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$PREFIX"; then kill "$p" 2>/dev/null || true; fi
    done
  fi
}

rss_anon() { awk '/^RssAnon/ {print $2}' "/proc/$1/status"; }

# counts : the live owner counts as "name value" lines, frames left out (they grow by design).
counts() { wine "$BUILD/tools/zv_livecounts.exe" 2>/dev/null | tr -d '\r' | grep -v -e '^FramesDrawn' -e '^MainWindow'; }

write_settings() {
  python3 - "$FOLDER/Settings.ini" "$1" "$2" "$3" <<'PY'
import sys
path, side, offset, monitor = sys.argv[1:]
pictures = ["My Computer", "My Documents", "My Pictures", None, "My Music", "Control Panel", "Recycle Bin", "My Computer"]
lines = ["[Software\\Zelvane]", "LoadError=0", "Side=" + side, "Offset=" + offset, "Monitor=" + monitor,
         "AutoHide=0", "[Software\\Zelvane\\Icons]", "count=%d" % len(pictures)]
for n, p in enumerate(pictures):
    if p is None:
        lines.append("%d-IsSeparator=1" % n)
    else:
        lines += ["%d-Title=Item %d" % (n, n), "%d-FileName=Icons\\%s.png" % (n, p), "%d-Command=C:\\none\\x%d.exe" % (n, n)]
open(path, "wb").write(b"\xff\xfe" + "\r\n".join(lines + [""]).encode("utf-16-le"))
PY
}

# check WHAT : the dock stands whole on the monitor it should, on its edge at its offset. Prints
# "ok ..." or the fault; the first check of a run records how far the row stands from its edge.
check() {
  local what="$1" main items mons
  main="$(wine "$BUILD/tools/zv_livecounts.exe" 2>/dev/null | tr -d '\r' | grep '^MainWindow' || true)"
  items="$(wine "$BUILD/tools/zv_dockitems.exe" 2>/dev/null | tr -d '\r' || true)"
  mons="$(monitors)"
  python3 - "$SIDE" "$OFFSET" "$MONITOR" "$WORK/edge.txt" "$ITEMS" "$what" "$main" "$items" "$mons" <<'PY'
import os, sys
side, offset, monitor = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
edge_file, item_count, what = sys.argv[4], int(sys.argv[5]), sys.argv[6]
main = sys.argv[7].split()[1:]
items = [l.split()[:5] for l in sys.argv[8].splitlines() if l.strip()]
mons = [tuple(int(v) for v in l.split()) for l in sys.argv[9].splitlines() if l.strip()]
def fail(why):
    print("FAIL %s: %s (monitors %s)" % (what, why, mons)); sys.exit(1)
if len(main) != 4: fail("no dock window")
main = tuple(int(v) for v in main)
if len(items) != item_count: fail("%d items, not %d" % (len(items), item_count))
items = [tuple(int(v) for v in i[:4]) for i in items]
if monitor == -1:
    m = (min(r[0] for r in mons), min(r[1] for r in mons), max(r[2] for r in mons), max(r[3] for r in mons))
else:
    m = mons[monitor] if 0 <= monitor < len(mons) else mons[0]  # a missing monitor: the first
def inside(r): return m[0] <= r[0] and m[1] <= r[1] and r[2] <= m[2] and r[3] <= m[3]
if not inside(main): fail("dock window %s not inside monitor %s" % (main, m))
for r in items:
    if not inside(r): fail("item %s not inside monitor %s" % (r, m))
horizontal = side in (0, 1)
a0, a1 = (0, 2) if horizontal else (1, 3)
low, high = m[a0], m[a1]
first = min(r[a0] for r in items)
length = max(r[a1] for r in items) - first
# Centred, then pushed toward either end by Offset percent, as the dock lays its row out.
centred = int((low + high) / 2) - length // 2
if offset >= 0:
    want = int(centred + (high - centred - length) * (offset * 0.01))
else:
    want = int(centred - (centred - low) * (-offset * 0.01))
if abs(first - want) > 1: fail("row starts at %d along the edge, not %d (offset %d, length %d, monitor %s)" % (first, want, offset, length, m))
# The distance from the stored edge to the row's outer side, and to the dock window's.
def gap(r):
    return [r[1] - m[1], m[3] - r[3], r[0] - m[0], m[2] - r[2]][side]
row = min(gap(r) for r in items)
window = gap(main)
if not os.path.exists(edge_file):
    open(edge_file, "w").write("%d %d" % (row, window))
want_row, want_window = (int(v) for v in open(edge_file).read().split())
if row != want_row or window != want_window:
    fail("row %d and window %d px from the edge, not %d and %d" % (row, want_row, window, want_window))
print("ok %s: monitor %s, window %s, row from %d, %d px from the edge" % (what, m, main, first, row))
PY
}

# settled_check WHAT : the dock places itself at once and once more a second later: checks after
# that, and gives a slow dock a few more seconds before it counts as a failure.
settled_check() {
  local out=""
  sleep 1.3
  for _ in 1 2 3 4 5 6 7 8; do
    if out="$(check "$1")"; then
      echo "$out" >>"$LOG"
      return 0
    fi
    sleep 0.5
  done
  say "$out"
  { echo "  pointer: $(xdotool getmouselocation 2>/dev/null)"; wine "$BUILD/tools/zv_dockitems.exe" 2>/dev/null | tr -d '\r' | sed 's/^/  item: /'; } >>"$LOG"
  FAILURES=$((FAILURES + 1))
}

# The sizes: a fixed walk through landscape and portrait sizes, smaller and larger than the start,
# every one a multiple of 8 and different from the one before.
mapfile -t SIZES < <(python3 - "$CHANGES" <<'PY'
import random, sys
r = random.Random(7)
known = [(1024, 768), (1920, 1080), (800, 600), (900, 1600), (2560, 1440), (1280, 1024), (768, 1024),
         (1366, 768), (640, 480), (1080, 1920), (3000, 1200), (600, 800), (1440, 900), (1200, 1920)]
out, last = [], (1600, 900)
n = int(sys.argv[1])
while len(out) < n:
    if len(out) < len(known):
        size = known[len(out)]
    else:
        w, h = r.randrange(640, 2800, 8), r.randrange(480, 1600, 8)
        size = (h, w) if r.random() < 0.3 else (w, h)
    if size != last:
        out.append(size)
        last = size
for w, h in out:
    print(w, h)
PY
)

FAILURES=0
TOTAL_CHANGES=0
TOTAL_MONITOR_CHANGES=0
SUMMARY=()
for run in $RUNS; do
  IFS=: read -r SIDE OFFSET MONITOR <<<"$run"
  rm -f "$WORK/edge.txt"
  say "display-changes: run Side=$SIDE Offset=$OFFSET Monitor=$MONITOR on $DISPLAY (Xvnc)"
  # Every run starts on one 1600x900 monitor, with the server started again so the dock is new.
  layout 0,0,1600,900
  end_dock
  WINEPREFIX="$PREFIX" wineserver -p
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
  set_size 1600 900
  write_settings "$SIDE" "$OFFSET" "$MONITOR"
  xdotool mousemove 800 450
  (cd "$FOLDER" && wine ./Zelvane.exe >/dev/null 2>&1 &)
  ITEMS=8
  for _ in $(seq 1 60); do
    if [ "$(wine "$BUILD/tools/zv_dockitems.exe" 2>/dev/null | grep -c .)" -ge "$ITEMS" ]; then break; fi
    sleep 0.5
  done
  sleep 2
  pid="$(dock_pid)"
  DOCK_PID="$pid"
  if [ -z "$pid" ]; then say "FAIL: the dock did not start"; FAILURES=$((FAILURES + 1)); continue; fi
  settled_check "start"
  start_counts="$(counts)"
  start_rss="$(rss_anon "$pid")"
  say "start: RssAnon ${start_rss} kB; $(echo "$start_counts" | tr '\n' ' ')"
  echo "change width height rss_kB" >"$WORK/rss-$SIDE-$OFFSET-$MONITOR.txt"
  n=0
  for size in "${SIZES[@]}"; do
    read -r w h <<<"$size"
    n=$((n + 1))
    set_size "$w" "$h" || { say "FAIL change $n: ${w}x${h} refused"; FAILURES=$((FAILURES + 1)); continue; }
    xdotool mousemove $((w / 2)) $((h / 2))
    TOTAL_CHANGES=$((TOTAL_CHANGES + 1))
    settled_check "change $n ${w}x${h}"
    # Every tenth size: a second monitor comes (beside or below the first, in turns) and goes.
    if [ $((n % 10)) = 0 ]; then
      if [ $((n % 20)) = 0 ]; then second="$w,0,1280,1024"; else second="0,$h,1024,768"; fi
      layout "0,0,$w,$h" "$second"
      wine "$BUILD/tools/zv_displays.exe" again >/dev/null 2>>"$LOG" || true
      xdotool mousemove $((w / 2)) $((h / 2))  # Wine puts the pointer on the first monitor's edge
      TOTAL_MONITOR_CHANGES=$((TOTAL_MONITOR_CHANGES + 1))
      settled_check "change $n ${w}x${h} + second monitor $second"
      layout "0,0,$w,$h"
      wine "$BUILD/tools/zv_displays.exe" again >/dev/null 2>>"$LOG" || true
      xdotool mousemove $((w / 2)) $((h / 2))
      TOTAL_MONITOR_CHANGES=$((TOTAL_MONITOR_CHANGES + 1))
      settled_check "change $n ${w}x${h} second monitor gone"
    fi
    echo "$n $w $h $(rss_anon "$pid")" >>"$WORK/rss-$SIDE-$OFFSET-$MONITOR.txt"
  done
  # Back to the start's size, then a few quiet seconds for memory the allocator gives back late.
  set_size 1600 900
  xdotool mousemove 800 450
  settled_check "back at 1600x900"
  sleep 5
  end_counts="$(counts)"
  end_rss="$(rss_anon "$pid")"
  say "end:   RssAnon ${end_rss} kB; $(echo "$end_counts" | tr '\n' ' ')"
  if [ "$start_counts" != "$end_counts" ]; then
    say "FAIL: the live counts did not end where they began"
    FAILURES=$((FAILURES + 1))
  fi
  mid_rss="$(awk -v n=$((CHANGES / 2)) '$1 == n {print $4}' "$WORK/rss-$SIDE-$OFFSET-$MONITOR.txt")"
  SUMMARY+=("Side=$SIDE Offset=$OFFSET Monitor=$MONITOR: RssAnon $start_rss kB at the start, ${mid_rss:-?} kB after $((CHANGES / 2)) changes, $end_rss kB at the end")
  end_dock
done

say "display-changes: $TOTAL_CHANGES size changes and $TOTAL_MONITOR_CHANGES monitor changes, $FAILURES failures"
for line in "${SUMMARY[@]}"; do say "  $line"; done
say "display-changes: log in $LOG, memory per change in $WORK/rss-*.txt"
[ "$FAILURES" = 0 ]
