#!/bin/bash
# Renders the stock pictures from their SVG sources in assets/art/ to the PNGs the program
# folder ships (assets/Defaults, assets/Icons, assets/Docklets, and the settings dialog's page
# pictures in assets/Data), the program icon src/resources/Zelvane.ico, the installer's side
# picture packaging/installer-side.bmp and the screenshot wallpaper assets/art/wallpaper.png.
#
# Usage:  bash scripts/render-art.sh
# Needs:  rsvg-convert (Debian package librsvg2-bin) and ImageMagick's convert; missing ones are
#         installed with apt-get when running as root.
#
# Run it after editing any SVG in assets/art/ and commit the sources together with the outputs.
# It is idempotent: every output is rewritten from its source, and the PNGs carry no time
# stamps or other metadata, so an unchanged source renders to a byte-identical file.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ART="$ROOT/assets/art"

need=()
command -v rsvg-convert >/dev/null || need+=(librsvg2-bin)
command -v convert >/dev/null || need+=(imagemagick)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    apt-get install -y --no-install-recommends "${need[@]}" >/dev/null
  else
    echo "render-art.sh: please install ${need[*]}" >&2
    exit 1
  fi
fi

TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT

# png SOURCE.svg WIDTH HEIGHT OUTPUT.png: renders at the given size and writes a plain 32-bit
# RGBA PNG with no metadata chunks.
png() {
  local src="$ART/$1" w="$2" h="$3" out="$4"
  mkdir -p "$(dirname "$out")"
  rsvg-convert --width="$w" --height="$h" --format=png --output="$TMP/raw.png" "$src"
  convert "$TMP/raw.png" -strip -define png:exclude-chunks=all \
    -define png:compression-level=9 "PNG32:$out"
}

D="$ROOT/assets/Defaults"
png unknown.svg 256 256 "$D/DefaultIcons/Unknown.png"
png poof.svg 640 128 "$D/DefaultPoof/Poof.png"
png indicator.svg 32 10 "$D/DefaultIndicator/Indicator.png"

I="$ROOT/assets/Icons"
png my-computer.svg 256 256 "$I/My Computer.png"
png network.svg 256 256 "$I/My Network Places.png"
png documents.svg 256 256 "$I/My Documents.png"
png music.svg 256 256 "$I/My Music.png"
png pictures.svg 256 256 "$I/My Pictures.png"
png control-panel.svg 256 256 "$I/Control Panel.png"
png internet-shortcut.svg 256 256 "$I/Internet Shortcut.png"
png shirt.svg 256 256 "$I/Shirt.png"
png options.svg 256 256 "$I/Zelvane Options.png"
png recycle-bin.svg 256 256 "$I/Recycle Bin.png"
png recycle-bin-full.svg 256 256 "$I/Recycle Bin (full).png"
png quit.svg 256 256 "$I/Quit.png"
png clock-face.svg 256 256 "$I/Clock.png"

# The pictures of the settings dialog's pages, which the dialog shows at 32 x 32 in its page list.
D2="$ROOT/assets/Data"
png page-general.svg 128 128 "$D2/General.png"
png page-icons.svg 128 128 "$D2/Icons.png"
png page-position.svg 128 128 "$D2/Position.png"
png page-style.svg 128 128 "$D2/Style.png"
png page-behavior.svg 128 128 "$D2/Behavior.png"
png page-about.svg 128 128 "$D2/About.png"

# The clock docklet's hands, each pointing at twelve on a 128 px tall picture of even width: the
# docklet draws a hand at its natural size on its 128 x 128 box, top edge at the box top, centred
# across, and turns it about the box centre, so the pivot is the middle of the width at y = 64.
M="$ROOT/assets/Docklets/Meridel/Images"
png clock-hour.svg 16 128 "$M/Hour.png"
png clock-minute.svg 14 128 "$M/Minute.png"
png clock-second.svg 12 128 "$M/Second.png"

png wallpaper.svg 1600 900 "$ART/wallpaper.png"

# The program icon: the detailed mark from 48 px up, the simplified one below, so the mark
# stays crisp at 16, 24 and 32 px. The 256 px image is stored PNG-compressed.
sizes=()
for s in 16 24 32; do
  png zelvane-small.svg "$s" "$s" "$TMP/z$s.png"; sizes+=("$TMP/z$s.png")
done
for s in 48 64 128 256; do
  png zelvane.svg "$s" "$s" "$TMP/z$s.png"; sizes+=("$TMP/z$s.png")
done
convert "${sizes[@]}" -strip "ICO:$ROOT/src/resources/Zelvane.ico"

# The installer's welcome and finish side picture: 164 x 314, 24-bit BMP (the form NSIS takes).
rsvg-convert --width=164 --height=314 --format=png --output="$TMP/side.png" "$ART/installer-side.svg"
convert "$TMP/side.png" -background "#1F2B38" -flatten -strip -type TrueColor "BMP3:$ROOT/packaging/installer-side.bmp"

echo "render-art.sh: rendered $(ls "$ART"/*.svg | wc -l) sources"
