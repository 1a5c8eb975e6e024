#!/bin/bash
# Builds Zelvane and runs its benchmarks under Wine, each on a private Xvfb display (without a
# compositor) with a Wine prefix of its own. Ends every process it started.
#
#   bash scripts/bench.sh [frame|interaction|images|menu|start|running|poll|all] [--frames N] [--loads N] [--runs N]
#
# The frame, interaction and poll benchmarks run twice:
#   - "as scheduled": the machine places the processes on its processors as it likes;
#   - "one processor": the display server, the Wine server and the benchmark share processor 0.
# Every window call of a Wine program is a series of requests to the Wine server, and many wait
# for the display server; on a virtual machine whose idle processors halt, each such hand-over
# to a halted processor costs far more than the work itself. Sharing one processor shows what
# the frame costs without that, and is the figure compared with the targets (bench/README.md).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${ZV_BUILD_DIR:-$ROOT/build}"
export ZV_BUILD_DIR="$BUILD"

what=all
frames=600
loads=200
runs=3
while [ $# -gt 0 ]; do
  case "$1" in
    frame|interaction|images|menu|start|running|poll|all) what="$1" ;;
    --frames) frames="$2"; shift ;;
    --loads) loads="$2"; shift ;;
    --runs) runs="$2"; shift ;;
    *) echo "usage: bash scripts/bench.sh [frame|interaction|images|menu|start|running|poll|all] [--frames N] [--loads N] [--runs N]" >&2; exit 2 ;;
  esac
  shift
done

bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh" >/dev/null

# run_session CPU-LIST|"" PROGRAM ARGS... : a display, a booted prefix and the program, all on
# the given processors (or wherever the machine puts them), then everything ended again.
run_session() {
  local cpus="$1"
  shift
  (
    if [ -n "$cpus" ]; then taskset -p -c "$cpus" "$BASHPID" >/dev/null; fi
    . "$ROOT/scripts/wine-session.sh"
    trap zv_cleanup EXIT
    zv_start_xvfb 1600x900
    zv_boot_prefix "$BUILD/wine-prefix-bench" >/dev/null
    WINEPREFIX="$BUILD/wine-prefix-bench" wine "$@" </dev/null | tr -d '\r'
  )
}

if [ "$what" = images ] || [ "$what" = all ]; then
  echo "== picture loading"
  run_session "" "$BUILD/bench/zv_bench_images.exe" "$loads"
fi
if [ "$what" = frame ] || [ "$what" = all ]; then
  echo "== frames, as scheduled"
  run_session "" "$BUILD/bench/zv_bench_frame.exe" "$frames"
  echo
  echo "== frames, display server, Wine server and benchmark on one processor"
  run_session 0 "$BUILD/bench/zv_bench_frame.exe" "$frames"
fi
if [ "$what" = interaction ] || [ "$what" = all ]; then
  echo
  echo "== drag and slide, as scheduled"
  run_session "" "$BUILD/bench/zv_bench_interaction.exe" "$frames"
  echo
  echo "== drag and slide, display server, Wine server and benchmark on one processor"
  run_session 0 "$BUILD/bench/zv_bench_interaction.exe" "$frames"
fi
if [ "$what" = start ] || [ "$what" = all ]; then
  echo
  echo "== start and quit with many items, as scheduled"
  run_session "" "$BUILD/bench/zv_bench_start.exe" "$runs"
  echo
  echo "== start and quit with many items, display server, Wine server and benchmark on one processor"
  run_session 0 "$BUILD/bench/zv_bench_start.exe" "$runs"
fi
if [ "$what" = menu ] || [ "$what" = all ]; then
  echo
  echo "== right click to shown menu"
  run_session "" "$BUILD/bench/zv_bench_menu.exe" 50
fi
if [ "$what" = running ] || [ "$what" = all ]; then
  echo
  echo "== running-program scan, as scheduled"
  run_session "" "$BUILD/bench/zv_bench_running.exe" 200
  echo
  echo "== running-program scan, display server, Wine server and benchmark on one processor"
  run_session 0 "$BUILD/bench/zv_bench_running.exe" 200
fi
if [ "$what" = poll ] || [ "$what" = all ]; then
  echo
  echo "== window-item poll, as scheduled"
  run_session "" "$BUILD/bench/zv_bench_poll.exe" 500
  echo
  echo "== window-item poll, display server, Wine server and benchmark on one processor"
  run_session 0 "$BUILD/bench/zv_bench_poll.exe" 500
fi
