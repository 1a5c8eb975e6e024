#!/bin/bash
# The real Zelvane.exe at 96, 144 and 192 DPI, each set where this Wine takes it from
# ("HKCU\Control Panel\Desktop" "LogPixels", in a prefix of the test's own whose server starts
# again for each DPI; this Wine gives every monitor that one DPI). Each icon's size and place at
# 144 and 192 DPI are 1.5 and 2 times those at 96 within a pixel, places measured from the middle
# of the screen's bottom edge, where the row stands. Runs under CTest on the tests' display.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${ZV_BUILD_DIR:?the build folder}"
. "$ROOT/scripts/wine-session.sh"
. "$ROOT/scripts/dpi-rows.sh"
trap zv_cleanup EXIT
zv_boot_prefix "$BUILD/wine-prefix-dpi" >/dev/null
export WINEPREFIX="$BUILD/wine-prefix-dpi"
WORK="$BUILD/dpi-program-test"
zv_dpi_prepare "$WORK"
read -r width height <<<"$(xdpyinfo | awk '/dimensions:/ { split($2, s, "x"); print s[1], s[2] }')"
for dpi in 96 144 192; do
  zv_dpi_start "$WORK" "$dpi" >"$WORK/rows-$dpi.txt"
  zv_dpi_stop
  echo "== $dpi DPI"
  cat "$WORK/rows-$dpi.txt"
done
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1 || true
python3 - "$WORK" "$width" "$height" <<'PY'
import sys
work, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
def rows(dpi):
    out = []
    for line in open("%s/rows-%d.txt" % (work, dpi)):
        l, t, r, b = (int(v) for v in line.split()[:4])
        # from the middle of the bottom edge: along, away from the edge, width, height
        out.append((l - width / 2, height - b, r - l, b - t))
    return out
base = rows(96)
failed = 0
for dpi, scale in ((144, 1.5), (192, 2.0)):
    row = rows(dpi)
    if len(row) != len(base):
        print("%d DPI: %d icons, %d at 96" % (dpi, len(row), len(base)))
        failed += 1
        continue
    for n, (a, b) in enumerate(zip(base, row)):
        for what, x, y in zip(("left", "edge distance", "width", "height"), a, b):
            if abs(y - x * scale) > 1:
                print("%d DPI, icon %d: %s %s, expected %s" % (dpi, n, what, y, x * scale))
                failed += 1
print("every icon at 144 and 192 DPI is 1.5 and 2 times its size and place at 96" if not failed else "FAILED")
sys.exit(1 if failed else 0)
PY
