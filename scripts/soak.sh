#!/bin/bash
# The soak: the real dock runs for a long while under synthetic use, and what it holds is
# sampled to see that nothing grows. The pointer sweeps along the row all the time; every few
# seconds a file is dropped on the dock (another program drags it there) or an icon dropped
# earlier is thrown off; every 10 s the dock's live objects by kind (zv_livecounts.exe) and the
# resident anonymous memory of its process (RssAnon, read from Linux) go into a CSV. At the end
# the series are plotted against time (build/soak.png) and their start, end and highest printed.
# Runs on a display and in a prefix of its own, in a copy of the staged program folder.
# Options: --minutes N (default 30)   --display N (an X display number; default a free one)
#          --plot-only (plots the CSV of the last run again)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${ZV_BUILD_DIR:-$ROOT/build}"
export ZV_BUILD_DIR="$BUILD"
MINUTES=30
DISPLAY_NUMBER=""
PLOT_ONLY=0
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) MINUTES="$2"; shift 2 ;;
    --display) DISPLAY_NUMBER="$2"; shift 2 ;;
    --plot-only) PLOT_ONLY=1; shift ;;
    *) echo "soak.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
CSV="$BUILD/soak.csv"
PICTURE="$BUILD/soak.png"
plot() {
  python3 "$ROOT/scripts/soak_plot.py" "$CSV" "$BUILD/soak.svg"
  rsvg-convert -o "$PICTURE" "$BUILD/soak.svg"
  echo "soak.sh: the picture is $PICTURE"
}
if [ "$PLOT_ONLY" = 1 ]; then plot; exit 0; fi

bash "$ROOT/scripts/setup.sh"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD" -j"$(nproc)" --target stage zv_livecounts zv_dockitems zv_dragsource

. "$ROOT/scripts/wine-session.sh"
. "$ROOT/scripts/campaign.sh"
SAMPLER=""
finish() {
  if [ -n "$SAMPLER" ]; then kill "$SAMPLER" 2>/dev/null || true; fi
  local pid
  pid="$(campaign_dock_pid)"
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  zv_cleanup
}
trap finish EXIT
trap 'exit 1' INT TERM
campaign_display "$DISPLAY_NUMBER"
zv_boot_prefix "$BUILD/wine-prefix-soak"
export WINEPREFIX="$BUILD/wine-prefix-soak"

CAMPAIGN_FOLDER="$BUILD/soak-folder"
CAMPAIGN_WINFOLDER="$(campaign_winpath "$CAMPAIGN_FOLDER")"
FILES="$BUILD/soak-files"
rm -rf "$CAMPAIGN_FOLDER" "$FILES"
cp -a "$BUILD/Zelvane" "$CAMPAIGN_FOLDER"
mkdir -p "$FILES"
STORED=(Alpha Bravo Charlie Delta - Echo Foxtrot Golf Hotel)
campaign_settings "$CAMPAIGN_FOLDER/Settings.ini" "${STORED[@]}"

campaign_start_dock
if ! campaign_wait_items "${#STORED[@]}" 60; then
  echo "soak.sh: the dock did not start" >&2
  exit 1
fi
DOCK="$(campaign_dock_pid)"
if [ -z "$DOCK" ]; then
  echo "soak.sh: no Linux process runs the dock" >&2
  exit 1
fi
echo "soak.sh: the dock runs as process $DOCK on $DISPLAY for $MINUTES minutes"

KINDS=(Items Windows MemoryDCs GdiObjects Icons Modules Kernel Globals ItemLists HostImages DockletLibraries
       DropTargets FramesDrawn)
START=$(date +%s)
END=$((START + MINUTES * 60))

# One row: seconds since the start, every kind's count, RssAnon in KiB; a dock that has gone
# ends the sampling.
sample() {
  local counts rss now
  now=$(($(date +%s) - START))
  rss="$(awk '/^RssAnon:/ {print $2}' "/proc/$DOCK/status" 2>/dev/null || true)"
  if [ -z "$rss" ]; then
    echo "soak.sh: the dock's process ended after $now s" >&2
    return 1
  fi
  counts="$(timeout 20 wine "$BUILD/tools/zv_livecounts.exe" 2>/dev/null | tr -d '\r' || true)"
  local row="$now" kind value
  for kind in "${KINDS[@]}"; do
    value="$(awk -v k="$kind" '$1 == k {print $2}' <<<"$counts")"
    row="$row,${value:-}"
  done
  echo "$row,$rss" >>"$CSV"
}
(IFS=,; echo "seconds,${KINDS[*]},RssAnonKiB") >"$CSV"
(
  next=$START
  while [ "$(date +%s)" -le "$END" ]; do
    sample || exit 0
    next=$((next + 10))
    while [ "$(date +%s)" -lt "$next" ]; do sleep 0.5; done
  done
) &
SAMPLER=$!

# The pointer away from the dock until the magnification has faded: the items' places read then
# are their places at rest, which stay under the pointer as it comes back.
rest_pointer() { xdotool mousemove 800 300; sleep 0.8; }
# The row's ends and the separator's centre (past the row's end when there is none), at rest.
row_facts() {
  rest_pointer
  campaign_items | awk '
    NR == 1 {left = $1; y = $2}
    {right = $1}
    $3 == 21 && !sep {sep = $1 " " $2}
    END {if (!sep) sep = (right + 30) " " y; print left, right, y, sep}'
}
sweep() {
  local left="$1" right="$2" y="$3" x
  for x in $(seq $((left - 40)) 24 $((right + 40))); do xdotool mousemove "$x" "$y"; sleep 0.02; done
  for x in $(seq $((right + 40)) -24 $((left - 40))); do xdotool mousemove "$x" "$y"; sleep 0.02; done
}

dropped=0
thrown=0
added=()
action=0
while [ "$(date +%s)" -lt "$END" ]; do
  if [ -z "$(campaign_dock_pid)" ]; then
    echo "soak.sh: the dock has gone" >&2
    break
  fi
  read -r left right y sx sy <<<"$(row_facts)"
  if [ -z "${sy:-}" ]; then sleep 1; continue; fi
  sweep "$left" "$right" "$y"
  action=$((action + 1))
  # Two files dropped, then both thrown off, over and over.
  if [ $((action % 4)) -lt 2 ]; then
    dropped=$((dropped + 1))
    file="$FILES/soak-$dropped.txt"
    echo "dropped file $dropped" >"$file"
    campaign_drop "$file" "$sx" "$sy"
    added+=("soak-$dropped")
  elif [ ${#added[@]} -gt 0 ]; then
    name="${added[0]}"
    rest_pointer
    place="$(campaign_items | awk -v n="$name" '$4 == n || $4 == n ".txt" {print $1, $2; exit}')"
    if [ -n "$place" ]; then
      read -r ix iy <<<"$place"
      campaign_throw "$ix" "$iy"
      thrown=$((thrown + 1))
    fi
    added=("${added[@]:1}")
  fi
  sleep 1
done
wait "$SAMPLER" 2>/dev/null || true
SAMPLER=""
echo "soak.sh: $dropped files dropped, $thrown icons thrown off; samples in $CSV"
plot
