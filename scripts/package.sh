#!/bin/bash
# Packages Zelvane for release into build/dist (or $ZV_BUILD_DIR/dist):
#   Zelvane-<version>-x64.zip        the program folder as a portable copy (an empty Settings.ini
#                                    beside the program keeps its settings there)
#   Zelvane-<version>-x64-setup.exe  the per-user installer (packaging/Zelvane.nsi)
#   winget/                          the winget manifests of the installer
#   SHA256SUMS                       the SHA-256 of the two files
# Options: --base-url URL   where the release's files are published; "{version}" in it becomes
#                           the version (default https://downloads.zelvane.example/releases/{version}/)
#          --no-build       package the build folder as it is (the tests, after the test build)
# The same commit packages into the same bytes: every file's time is the last commit's time
# (SOURCE_DATE_EPOCH, unless set), the zip's entries are sorted and carry no extra fields.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${ZV_BUILD_DIR:-$ROOT/build}"
export ZV_BUILD_DIR="$BUILD"
BASE_URL="https://downloads.zelvane.example/releases/{version}/"
BUILD_FIRST=1
while [ $# -gt 0 ]; do
  case "$1" in
    --base-url) BASE_URL="$2"; shift 2 ;;
    --no-build) BUILD_FIRST=0; shift ;;
    *) echo "package.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

missing=()
for p in nsis zip; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "package.sh: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "$BUILD_FIRST" = 1 ]; then
  bash "$ROOT/scripts/setup.sh"
  bash "$ROOT/scripts/build.sh" stage
fi

VERSION="$(tr -d '[:space:]' <"$BUILD/version.txt")"
if [[ ! "$VERSION" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
  echo "package.sh: \"$VERSION\" is no release version (three numbers; a \"b\" marks a beta)" >&2
  exit 1
fi
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH="$(git -C "$ROOT" log -1 --format=%ct 2>/dev/null || echo 315532800)"
fi
export SOURCE_DATE_EPOCH
export TZ=UTC LC_ALL=C
BASE_URL="${BASE_URL//\{version\}/$VERSION}"
BASE_URL="${BASE_URL%/}/"

DIST="$BUILD/dist"
NAME="Zelvane-$VERSION-x64"
rm -rf "$DIST"
mkdir -p "$DIST"
WORK="$(mktemp -d "$BUILD/package.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
FOLDER="$WORK/Zelvane"

# The program folder: the three binaries without debugging information or its link, and the
# data folders as the build staged them from assets/ (never what a run left in build/Zelvane).
OBJCOPY=x86_64-w64-mingw32-objcopy
mkdir -p "$FOLDER/Docklets/Meridel"
for f in Zelvane.exe Zelvane.dll Docklets/Meridel/Meridel.dll; do
  "$OBJCOPY" --strip-debug --remove-section=.gnu_debuglink "$BUILD/Zelvane/$f" "$FOLDER/$f"
done
for d in Data Defaults Skins Icons Languages Docklets; do
  mkdir -p "$FOLDER/$d"
  if [ -d "$ROOT/assets/$d" ]; then cp -R "$ROOT/assets/$d/." "$FOLDER/$d/"; fi
done
find "$FOLDER" -type d -exec chmod 755 {} +
find "$FOLDER" -type f -exec chmod 644 {} +

# The installer's file lists, sorted: what it writes and what its uninstaller removes.
FILES="$WORK/files.nsh" UNFILES="$WORK/unfiles.nsh" UNDIRS="$WORK/undirs.nsh"
: >"$FILES"; : >"$UNFILES"; : >"$UNDIRS"
nsis_path() { printf '%s' "$1" | sed 's|/|\\|g; s|\$|$$|g'; }
(cd "$FOLDER" && find . -type d | sed 's|^\./\{0,1\}||' | sort) | while IFS= read -r dir; do
  win="$(nsis_path "$dir")"
  echo "SetOutPath \"\$INSTDIR${win:+\\$win}\"" >>"$FILES"
  (cd "$FOLDER/${dir:-.}" && find . -maxdepth 1 -type f | sed 's|^\./||' | sort) | while IFS= read -r f; do
    echo "File \"$FOLDER/${dir:+$dir/}$f\"" >>"$FILES"
    echo "Delete \"\$INSTDIR\\$(nsis_path "${dir:+$dir/}$f")\"" >>"$UNFILES"
  done
done
(cd "$FOLDER" && find . -mindepth 1 -type d | sed 's|^\./||' | sort -r) | while IFS= read -r dir; do
  echo "RMDir \"\$INSTDIR\\$(nsis_path "$dir")\"" >>"$UNDIRS"
done
SIZE_KB=$(( ($(find "$FOLDER" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }') + 1023) / 1024 ))
find "$FOLDER" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

makensis -V2 -INPUTCHARSET UTF8 \
  -DZV_VERSION="$VERSION" -DZV_OUTFILE="$DIST/$NAME-setup.exe" \
  -DZV_ICON="$ROOT/src/resources/Zelvane.ico" -DZV_SIDE="$ROOT/packaging/installer-side.bmp" -DZV_FILES="$FILES" -DZV_UNFILES="$UNFILES" \
  -DZV_UNDIRS="$UNDIRS" -DZV_SIZE_KB="$SIZE_KB" "$ROOT/packaging/Zelvane.nsi"

# The portable copy: the same folder with an empty Settings.ini (UTF-16LE, its BOM only), the
# licence and the read-me, all in one "Zelvane" folder.
printf '\xff\xfe' >"$FOLDER/Settings.ini"
sed 's/$/\r/' "$ROOT/LICENSE" >"$FOLDER/LICENSE.txt"
sed "s/@VERSION@/$VERSION/g" "$ROOT/packaging/ReadMe.txt.in" >"$FOLDER/ReadMe.txt"
chmod 644 "$FOLDER/Settings.ini" "$FOLDER/LICENSE.txt" "$FOLDER/ReadMe.txt"
find "$FOLDER" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$WORK" && find Zelvane | sort | zip -X -q -9 "$DIST/$NAME.zip" -@)

# The winget manifests.
SHA_SETUP="$(sha256sum "$DIST/$NAME-setup.exe" | cut -d' ' -f1)"
SHA_ZIP="$(sha256sum "$DIST/$NAME.zip" | cut -d' ' -f1)"
WINGET="$DIST/winget/manifests/v/Velmora/Zelvane/$VERSION"
mkdir -p "$WINGET"
cat >"$WINGET/Velmora.Zelvane.yaml" <<EOF
# Written by scripts/package.sh
PackageIdentifier: Velmora.Zelvane
PackageVersion: $VERSION
DefaultLocale: en-US
ManifestType: version
ManifestVersion: 1.6.0
EOF
cat >"$WINGET/Velmora.Zelvane.installer.yaml" <<EOF
# Written by scripts/package.sh
PackageIdentifier: Velmora.Zelvane
PackageVersion: $VERSION
InstallerType: nullsoft
Scope: user
InstallModes:
  - interactive
  - silent
InstallerSwitches:
  Silent: /S
  SilentWithProgress: /S
UpgradeBehavior: install
Installers:
  - Architecture: x64
    InstallerUrl: ${BASE_URL}$NAME-setup.exe
    InstallerSha256: ${SHA_SETUP^^}
ManifestType: installer
ManifestVersion: 1.6.0
EOF
cat >"$WINGET/Velmora.Zelvane.locale.en-US.yaml" <<EOF
# Written by scripts/package.sh
PackageIdentifier: Velmora.Zelvane
PackageVersion: $VERSION
PackageLocale: en-US
Publisher: Velmora Software
PackageName: Zelvane
License: MIT
ShortDescription: An application dock for Windows with magnifying icons, skins and docklets.
ManifestType: defaultLocale
ManifestVersion: 1.6.0
EOF
printf '%s  %s\n' "$SHA_ZIP" "$NAME.zip" "$SHA_SETUP" "$NAME-setup.exe" >"$DIST/SHA256SUMS"
echo "package.sh: $DIST/$NAME.zip ($(stat -c %s "$DIST/$NAME.zip") bytes)"
echo "package.sh: $DIST/$NAME-setup.exe ($(stat -c %s "$DIST/$NAME-setup.exe") bytes)"
cat "$DIST/SHA256SUMS"
