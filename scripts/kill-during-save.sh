#!/bin/bash
# Kills the dock while it saves: each round starts the real dock on the same Settings.ini, waits
# for its load to end, makes one change that saves (an icon dragged to another place, an icon
# removed through its context menu, a file dropped on the dock by another program, "Lock icons"
# switched in the context menu), and kills the dock's process with SIGKILL a random few milliseconds around the moment
# that change is saved. Then the file must parse as a UTF-16LE INI with the whole item list and
# be either the state before the change or the state after it: never a mix, never the defaults.
# "LoadError", which every start writes, is left out of the comparison. (An icon thrown off the
# dock is not one of these changes: its poof saves nothing, the next save stores the list.)
# The moment of each change's save is measured first, in one round per change that is not
# counted, and then follows the outcomes of the kills; a kill that finds "Settings.ini.tmp" written in its round landed inside a save.
# The last good copy the dock keeps beside the file ("Settings.last-good.ini") must read back
# whole after every kill too.
# Runs on a display and in a prefix of its own, in a copy of the staged program folder;
# files that fail are kept as build/kill-run/round-N.ini.
# Options: --rounds N (default 100)   --display N (default a free one)   --seed S
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${ZV_BUILD_DIR:-$ROOT/build}"
export ZV_BUILD_DIR="$BUILD"
ROUNDS=100
DISPLAY_NUMBER=""
SEED="$$"
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) ROUNDS="$2"; shift 2 ;;
    --display) DISPLAY_NUMBER="$2"; shift 2 ;;
    --seed) SEED="$2"; shift 2 ;;
    *) echo "kill-during-save.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
RANDOM="$SEED"

bash "$ROOT/scripts/setup.sh"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD" -j"$(nproc)" --target stage zv_dockitems zv_dragsource

. "$ROOT/scripts/wine-session.sh"
. "$ROOT/scripts/campaign.sh"
finish() {
  local pid
  pid="$(campaign_dock_pid)"
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
  zv_cleanup
}
trap finish EXIT
campaign_display "$DISPLAY_NUMBER"
zv_boot_prefix "$BUILD/wine-prefix-kill"
export WINEPREFIX="$BUILD/wine-prefix-kill"

CAMPAIGN_FOLDER="$BUILD/kill-folder"
CAMPAIGN_WINFOLDER="$(campaign_winpath "$CAMPAIGN_FOLDER")"
WORK="$BUILD/kill-run"
INI="$CAMPAIGN_FOLDER/Settings.ini"
LAST_GOOD="$CAMPAIGN_FOLDER/Settings.last-good.ini"
CHECK="python3 $ROOT/scripts/settings_ini.py"
rm -rf "$CAMPAIGN_FOLDER" "$WORK"
cp -a "$BUILD/Zelvane" "$CAMPAIGN_FOLDER"
mkdir -p "$WORK/files"
STORED=(Alpha Bravo Charlie Delta - Echo Foxtrot Golf Hotel)
campaign_settings "$INI" "${STORED[@]}"

# start_dock : starts the dock and waits for its load to end: the item list shown and the
# marker back at 0. A question at the start (one that failed while loading, or settings found
# damaged) is answered with Escape (keep the stored settings) and counted.
QUESTIONS=0
start_dock() {
  local want="$1"
  campaign_start_dock
  local until=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$until" ]; do
    if [ "$(campaign_items | wc -l)" -ge "$want" ] && [ "$($CHECK loaderror "$INI")" = 0 ]; then
      sleep 0.5
      return 0
    fi
    if [ -n "$(xdotool search --name '^Warning$' 2>/dev/null | head -1)" ]; then
      QUESTIONS=$((QUESTIONS + 1))
      xdotool key Escape || true
    fi
    sleep 0.3
  done
  echo "kill-during-save.sh: the dock did not finish its start" >&2
  return 1
}

kill_dock() {
  local pid="$1"
  kill -KILL "$pid" 2>/dev/null || true
  for _ in $(seq 1 50); do
    if [ ! -e "/proc/$pid" ]; then return 0; fi
    sleep 0.1
  done
}

# menu_keys X Y KEYS... : opens the context menu of the item at X,Y and walks it with the keys.
# On a separator, Up from nothing is the last entry ("Quit"), once more "Lock icons"; on an
# icon, Down is "Icon Settings", once more "Remove from dock".
menu_keys() {
  local sx="$1" sy="$2"; shift 2
  xdotool mousemove "$sx" "$sy"; sleep 0.3
  xdotool click 3; sleep 0.6
  if [ $# -gt 0 ]; then xdotool key "$@"; fi
}

# The row: "x y role name" per item.
ITEMS_NOW=""
read_row() { ITEMS_NOW="$(campaign_items)"; }
separator_at() { awk '$3 == 21 {print $1, $2; exit}' <<<"$ITEMS_NOW"; }
icon_count() { awk '$3 != 21' <<<"$ITEMS_NOW" | wc -l; }
# The n-th icon (from 0, separators left out): "x y name".
icon_at() { awk -v n="$1" '$3 != 21 {if (i++ == n) {print $1, $2, $4; exit}}' <<<"$ITEMS_NOW"; }
dropped_icon() { awk '$3 != 21 && $4 ~ /^drop-/ {print $1, $2, $4; exit}' <<<"$ITEMS_NOW"; }

# make_change KIND : makes the change up to its last input, which it leaves in FINAL (xdotool's
# arguments), and the change for the judge in CHANGE ("KIND ARG").
DROPS=0
make_change() {
  local kind="$1" x y name n sx sy
  read -r sx sy <<<"$(separator_at)"
  FINAL=(mouseup 1)
  case "$kind" in
    reorder)
      n=$(icon_count)
      local from=$((RANDOM % n)) to
      to=$((from + 2)); if [ "$to" -ge "$n" ]; then to=$((from - 2)); fi
      read -r x y name <<<"$(icon_at "$from")"
      local tx ty
      read -r tx ty _ <<<"$(icon_at "$to")"
      CHANGE="reorder $name"
      CAMPAIGN_HOLD=1 campaign_drag "$x" "$y" $((tx + (tx > x ? 12 : -12))) "$ty" ;;
    remove)
      local found
      found="$(dropped_icon)"
      if [ -z "$found" ]; then found="$(icon_at $((RANDOM % $(icon_count))))"; fi
      read -r x y name <<<"$found"
      CHANGE="remove $name"
      FINAL=(key Return)
      menu_keys "$x" "$y" Down Down ;;
    add)
      DROPS=$((DROPS + 1))
      name="drop-$DROPS.txt"
      echo "dropped file $DROPS" >"$WORK/files/$name"
      CHANGE="add $name"
      CAMPAIGN_HOLD=1 campaign_drop "$WORK/files/$name" "$sx" "$sy" ;;
    toggle)
      CHANGE="toggle LockIcons"
      FINAL=(key Return)
      menu_keys "$sx" "$sy" Up Up ;;
  esac
}

# The kind of change for this round: the icons unlocked first, the list kept near its size.
pick_kind() {
  local locked icons
  locked="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["settings"].get("lockicons", "0"))' "$WORK/before.json")"
  icons=$(icon_count)
  if [ "$locked" = 1 ]; then echo toggle; return; fi
  if [ "$icons" -ge 11 ]; then echo remove; return; fi
  if [ "$icons" -le 6 ]; then echo add; return; fi
  local kinds=(reorder remove add toggle)
  echo "${kinds[$((RANDOM % 4))]}"
}

# watch_save : in the background, waits (up to 5 s) for the settings file to be replaced and
# writes the moment it saw that (seconds since the epoch) to $WORK/saved.
watch_save() {
  rm -f "$WORK/saved"
  python3 - "$INI" "$WORK/saved" "$WORK/watching" <<'PY' &
import os, sys, time
path, out, ready = sys.argv[1:4]
first = os.stat(path)
open(ready, "w").close()
start = time.time()
seen = ""
while time.time() - start < 5:
    try:
        s = os.stat(path)
        if (s.st_ino, s.st_mtime_ns, s.st_size) != (first.st_ino, first.st_mtime_ns, first.st_size):
            seen = "%.4f" % time.time()
            break
    except FileNotFoundError:
        pass
    time.sleep(0.001)
open(out, "w").write(seen)
PY
  WATCHER=$!
  for _ in $(seq 1 100); do [ -e "$WORK/watching" ] && break; sleep 0.05; done
  rm -f "$WORK/watching"
}

# One start and a quit through the menu, so the file holds everything a save writes.
start_dock "${#STORED[@]}"
read_row
read -r sx sy <<<"$(separator_at)"
pid="$(campaign_dock_pid)"
menu_keys "$sx" "$sy" Up Return
for _ in $(seq 1 100); do [ -e "/proc/$pid" ] || break; sleep 0.1; done
if [ -e "/proc/$pid" ]; then
  echo "kill-during-save.sh: the menu's Quit did not end the dock" >&2
  kill_dock "$pid"
fi
$CHECK state "$INI" >"$WORK/before.json"

declare -A LATENCY
KILLS=0 MIDSAVE=0 DAMAGED=0 MIXED=0 BEFORE=0 AFTER=0 DAMAGED_COPIES=0
declare -A KIND_KILLS
log() { echo "$*" | tee -a "$WORK/log.txt"; }
# The first four rounds measure the save's moment of each kind and are not counted.
CALIBRATION=(reorder remove add toggle)
step=0
while [ "$step" -lt $((ROUNDS + 4)) ]; do
  round=$((step - 3))
  want="$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["items"]))' "$WORK/before.json")"
  start_dock "$want"
  $CHECK state "$INI" >"$WORK/before.json" || { log "round $round: damaged at its start"; }
  cp "$INI" "$WORK/before.ini"
  read_row
  pid="$(campaign_dock_pid)"
  if [ "$round" -lt 1 ]; then
    kind="${CALIBRATION[$step]}"
  else
    kind="$(pick_kind)"
  fi
  touch "$WORK/round-start"
  sleep 0.05
  CHANGE=""
  if [ "$round" -lt 1 ]; then
    make_change "$kind"
    watch_save
    done_at="$(date +%s.%N)"
    xdotool "${FINAL[@]}" &
    wait "$WATCHER" || true
    ms="$(python3 -c 'import sys; s = open(sys.argv[1]).read(); print(max(0, int((float(s) - float(sys.argv[2])) * 1000)) if s else 5000)' "$WORK/saved" "$done_at")"
    LATENCY[$kind]="$ms"
    log "measure: the save of a $kind comes $ms ms after its last input"
    kill_dock "$pid"
  else
    base="${LATENCY[$kind]:-0}"
    if [ "$base" -ge 5000 ]; then base=0; fi
    # Around the save's moment: up to 10 ms either side of it.
    delay=$((base - 10 + RANDOM % 21))
    if [ "$delay" -lt 0 ]; then delay=0; fi
    make_change "$kind"
    xdotool "${FINAL[@]}" &
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    kill_dock "$pid"
    KILLS=$((KILLS + 1))
    KIND_KILLS[$kind]=$((${KIND_KILLS[$kind]:-0} + 1))
    tmp=""
    if [ -e "$INI.tmp" ] && [ "$INI.tmp" -nt "$WORK/round-start" ]; then
      MIDSAVE=$((MIDSAVE + 1))
      tmp=" (inside a save: Settings.ini.tmp written)"
    fi
    verdict="$($CHECK judge "$INI" "$WORK/before.json" $CHANGE)"
    # The moment follows the outcomes (later after a kill that came before the save, earlier
    # after one that came after it), so the kills keep landing near the save however busy the
    # machine is.
    case "$verdict" in
      before) BEFORE=$((BEFORE + 1)); LATENCY[$kind]=$((base + 3)) ;;
      after) AFTER=$((AFTER + 1)); LATENCY[$kind]=$((base > 3 ? base - 3 : 0)) ;;
      damaged*) DAMAGED=$((DAMAGED + 1)); cp "$INI" "$WORK/round-$round.ini"; cp "$WORK/before.ini" "$INI" ;;
      *) MIXED=$((MIXED + 1)); cp "$INI" "$WORK/round-$round.ini"; cp "$WORK/before.ini" "$WORK/round-$round-before.ini" ;;
    esac
    # The last good copy beside the file, when there is one, must read back whole as well.
    copy=""
    if [ -e "$LAST_GOOD" ] && ! $CHECK state "$LAST_GOOD" >/dev/null; then
      DAMAGED_COPIES=$((DAMAGED_COPIES + 1))
      copy="; the last good copy is damaged"
      cp "$LAST_GOOD" "$WORK/round-$round.last-good.ini"
    fi
    log "round $round: $CHANGE, killed $delay ms after it: $verdict$tmp$copy"
  fi
  $CHECK state "$INI" >"$WORK/before.json" 2>/dev/null || cp "$WORK/before.ini" "$INI"
  step=$((step + 1))
done
log "kills: $KILLS (reorder ${KIND_KILLS[reorder]:-0}, remove ${KIND_KILLS[remove]:-0}, add ${KIND_KILLS[add]:-0}, toggle ${KIND_KILLS[toggle]:-0})"
log "kills inside a save: $MIDSAVE"
log "files as before the change: $BEFORE, as after it: $AFTER"
log "damaged files: $DAMAGED, mixed files: $MIXED; damaged last good copies: $DAMAGED_COPIES; questions answered at a start: $QUESTIONS"
if [ "$DAMAGED" != 0 ] || [ "$MIXED" != 0 ] || [ "$DAMAGED_COPIES" != 0 ]; then exit 1; fi
