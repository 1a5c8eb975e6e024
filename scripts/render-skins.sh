#!/bin/bash
# Renders the skins of the program folder from their sources.
#
# Usage: bash scripts/render-skins.sh
#
# Sources live in assets/art/skins/<skin>/: SVG art and the description files as UTF-8 text
# (<file>.in). The script writes, for every skin, the PNG pictures (32-bit RGBA, no time stamps)
# and the description files (UTF-16LE with a BOM, CRLF line ends) into assets/Skins/<skin>/, and
# the built-in fallback skin into assets/Defaults/DefaultSkin/. Running it again over unchanged
# sources rewrites byte-identical files, so it is safe to run at any time; commit its output.
# Needs rsvg-convert (Debian librsvg2-bin), convert (imagemagick) and python3.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ART="$ROOT/assets/art/skins"
for tool in rsvg-convert convert python3; do
  command -v "$tool" >/dev/null || { echo "render-skins: $tool is missing" >&2; exit 1; }
done
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT

# png SVG OUT [DEGREES]: renders the SVG at its own size (1 px per unit) and turns the picture
# clockwise by DEGREES (0, 90, 180 or 270), a lossless turn of the rendered pixels.
png() {
  local svg="$1" out="$2" turn="${3:-0}"
  rsvg-convert --format=png -o "$TMP/r.png" "$svg"
  convert "$TMP/r.png" -rotate "$turn" -strip -define png:exclude-chunks=date,time \
    -define png:compression-level=9 "PNG32:$out"
}

# sides SVG DIR STEM [TOPSVG]: the four pictures of a side-section set from art drawn for a
# bottom dock: STEM-bottom as drawn, STEM-left turned a quarter clockwise (the lower edge comes to
# the left), STEM-right turned three quarters, and STEM-top turned half or, when given, TOPSVG
# (art drawn for the top edge) as drawn.
sides() {
  png "$1" "$2/$3-bottom.png" 0
  png "$1" "$2/$3-left.png" 90
  png "$1" "$2/$3-right.png" 270
  if [ -n "${4:-}" ]; then png "$4" "$2/$3-top.png" 0; else png "$1" "$2/$3-top.png" 180; fi
}

# desc SRC OUT: a description file as UTF-16LE with a BOM and CRLF line ends.
desc() {
  python3 - "$1" "$2" <<'PY'
import sys
text = open(sys.argv[1], encoding='utf-8').read().replace('\r\n', '\n')
if not text.endswith('\n'):
    text += '\n'
with open(sys.argv[2], 'w', encoding='utf-16', newline='\r\n') as f:
    f.write(text)
PY
}

# fresh DIR: an empty output folder, so pictures dropped from a skin do not linger.
fresh() {
  rm -rf "$1"
  mkdir -p "$1"
}

# Glassline (side sections): the default theme of a first start.
out="$ROOT/assets/Skins/Glassline"; src="$ART/Glassline"
fresh "$out"
sides "$src/shelf.svg" "$out" shelf "$src/shelf-top.svg"
sides "$src/separator.svg" "$out" separator
png "$src/tile.svg" "$out/tile.png"
desc "$src/background.ini.in" "$out/background.ini"

# The built-in fallback skin (bg.ini): a plain neutral panel, every piece stretched.
out="$ROOT/assets/Defaults/DefaultSkin"; src="$ART/DefaultSkin"
fresh "$out"
png "$src/panel.svg" "$out/panel.png"
png "$src/separator.svg" "$out/separator.png"
desc "$src/bg.ini.in" "$out/bg.ini"

# Graphite (background.ini + separator.ini): drawn for a bottom dock, turned by the dock.
out="$ROOT/assets/Skins/Graphite"; src="$ART/Graphite"
fresh "$out"
png "$src/bar.svg" "$out/bar.png"
png "$src/separator.svg" "$out/separator.png"
desc "$src/background.ini.in" "$out/background.ini"
desc "$src/separator.ini.in" "$out/separator.ini"

# Frost (bg.ini): drawn for a bottom dock, turned by the dock.
out="$ROOT/assets/Skins/Frost"; src="$ART/Frost"
fresh "$out"
png "$src/panel.svg" "$out/panel.png"
png "$src/separator.svg" "$out/separator.png"
desc "$src/bg.ini.in" "$out/bg.ini"

# Pebble (theme.conf): drawn for a bottom dock, turned by the dock.
out="$ROOT/assets/Skins/Pebble"; src="$ART/Pebble"
fresh "$out"
png "$src/pill.svg" "$out/pill.png"
png "$src/separator.svg" "$out/separator.png"
desc "$src/theme.conf.in" "$out/theme.conf"

# Checks every rendered skin as the dock will read it: the description file is UTF-16LE with a
# BOM and CRLF line ends, every picture it names exists, and the nine-slice insets (outside
# margins included) leave a middle of at least one pixel in every picture.
python3 - "$ROOT/assets" <<'PY'
import configparser, os, struct, sys
root = sys.argv[1]
failed = []

def size(path):
    with open(path, 'rb') as f:
        head = f.read(24)
    if head[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG')
    return struct.unpack('>II', head[16:24])

def read(path):
    raw = open(path, 'rb').read()
    if raw[:2] != b'\xff\xfe':
        failed.append(path + ': no UTF-16LE BOM')
    text = raw[2:].decode('utf-16-le')
    if '\n' in text.replace('\r\n', ''):
        failed.append(path + ': a line does not end in CRLF')
    ini = configparser.ConfigParser(interpolation=None, comment_prefixes=(';',))
    ini.read_string(text)
    return {s.lower(): {k.lower(): v.strip() for k, v in ini.items(s)} for s in ini.sections()}

def check(folder, sec, pic, keys, outside=(), extra_right=0):
    if not sec or not sec.get(pic):
        failed.append(folder + ': a section names no picture')
        return
    path = os.path.join(folder, sec[pic])
    if not os.path.isfile(path):
        failed.append(path + ': missing')
        return
    w, h = size(path)
    ins = [int(sec.get(k.lower(), '0')) for k in keys]
    for i, k in enumerate(outside):
        ins[i] += int(sec.get(k.lower(), '0'))
    ins[2] += extra_right
    if min(ins) < 0 or ins[0] + ins[2] >= w or ins[1] + ins[3] >= h:
        failed.append('%s: insets %s do not fit %dx%d' % (path, ins, w, h))

GRID_A = ('LeftWidth', 'TopHeight', 'RightWidth', 'BottomHeight')
SIDES = ('Left', 'Top', 'Right', 'Bottom')
skins = [os.path.join(root, 'Defaults', 'DefaultSkin')]
skins += sorted(os.path.join(root, 'Skins', d) for d in os.listdir(os.path.join(root, 'Skins')))
for F in skins:
    has = lambda f: os.path.isfile(os.path.join(F, f))
    if has('background.ini') and not has('separator.ini'):
        ini = read(os.path.join(F, 'background.ini'))
        for side in ('Top', 'Bottom', 'Left', 'Right'):
            bg = ini.get('background' + side.lower()) or ini.get('background')
            check(F, bg, 'image', GRID_A, ['OutsideBorder' + s for s in SIDES])
            check(F, ini.get('separator' + side.lower()) or ini.get('separator'), 'image', GRID_A)
        if 'tile' in ini:
            check(F, ini['tile'], 'image', GRID_A)
    elif has('background.ini'):
        check(F, read(os.path.join(F, 'background.ini')).get('background'), 'image',
              [s + 'Margin' for s in SIDES], ['Outside-%sMargin' % s for s in SIDES])
        check(F, read(os.path.join(F, 'separator.ini')).get('separator'), 'image',
              ('-', 'TopMargin', '-', 'BottomMargin'))
    elif has('bg.ini'):
        ini = read(os.path.join(F, 'bg.ini'))
        check(F, ini.get('panel'), 'image', ['Margin' + s for s in SIDES], ['OutsideMargin' + s for s in SIDES])
        check(F, ini.get('separator'), 'image', ('-', 'MarginTop', '-', 'MarginBottom'))
    elif has('theme.conf'):
        ini = read(os.path.join(F, 'theme.conf'))
        check(F, ini.get('background'), 'image', ['borderMargin' + s for s in SIDES],
              ['outsideMargin' + s for s in SIDES], extra_right=1)
        check(F, ini.get('separator'), 'image', ('-', 'MarginTop', '-', 'MarginBottom'))
    else:
        failed.append(F + ': no description file')
for line in failed:
    print('render-skins: ' + line, file=sys.stderr)
sys.exit(1 if failed else 0)
PY

echo "render-skins: done"
