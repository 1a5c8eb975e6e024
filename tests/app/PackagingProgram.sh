#!/bin/bash
# The release packages of the build just made (scripts/package.sh --no-build), tried under Wine
# in a prefix of the test's own, as a new user would:
#   the zip, unpacked into a folder whose path holds a space and a non-ASCII letter: the dock
#     starts from there, quits on its quit command, and its settings are in that folder's
#     Settings.ini and nowhere in the registry;
#   the installer, silent: the files, the Start menu shortcut, the "Apps" entry and the Run value
#     (once with /AUTOSTART; without it, another copy's Run value stays); again while the installed dock runs and another program holds
#     Zelvane.dll loaded (the dock is asked to quit, the install completes, the held library is
#     set aside and the next start removes it); a silent uninstall leaves only the user's
#     settings, one with /REMOVESETTINGS leaves nothing.
# Runs under CTest on the tests' display.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${ZV_BUILD_DIR:?the build folder}"
. "$ROOT/scripts/wine-session.sh"
trap zv_cleanup EXIT
bash "$ROOT/scripts/package.sh" --no-build
VERSION="$(tr -d '[:space:]' <"$BUILD/version.txt")"
ZIP="$BUILD/dist/Zelvane-$VERSION-x64.zip"
SETUP="$BUILD/dist/Zelvane-$VERSION-x64-setup.exe"

zv_boot_prefix "$BUILD/wine-prefix-package" >/dev/null
export WINEPREFIX="$BUILD/wine-prefix-package"
# No menu entries on the machine running the tests for the shortcuts the installer makes.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
HOLDER="$BUILD/fixtures/zv_holder.exe"
DOCKITEMS="$BUILD/tools/zv_dockitems.exe"

failed=0
check() {  # check WHAT COMMAND... : runs the command, reports WHAT as passed or failed
  local what="$1"; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failed=1; fi
}
winpath() { wine cmd /c echo "$1" 2>/dev/null | tr -d '\r'; }
unixpath() { winepath -u "$1" 2>/dev/null; }
reg_value() {  # reg_value KEY VALUE : the value's data, empty when it is not there
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v v="$2" '$1 == v { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}
key_exists() { wine reg query "$1" >/dev/null 2>&1; }
dock_runs() { wine "$DOCKITEMS" >/dev/null 2>&1; }
wait_for_dock() {
  for _ in $(seq 1 60); do
    if dock_runs; then return 0; fi
    sleep 0.5
  done
  return 1
}
quit_dock() { wine "$HOLDER" quit 15000 >/dev/null 2>&1; }

SETTINGS_KEY='HKCU\Software\Zelvane'
RUN_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
UNINST_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zelvane'
INSTDIR_WIN="$(winpath '%LOCALAPPDATA%')\\Programs\\Zelvane"
INSTDIR="$(unixpath "$INSTDIR_WIN")"
SHORTCUT="$(unixpath "$(winpath '%APPDATA%')\\Microsoft\\Windows\\Start Menu\\Programs\\Zelvane.lnk")"
PORTABLE="$WINEPREFIX/drive_c/Zelvane portabel ä"

# What an earlier run of this test left in the prefix goes first.
quit_dock || true
wine reg delete "$SETTINGS_KEY" /f >/dev/null 2>&1 || true
wine reg delete "$UNINST_KEY" /f >/dev/null 2>&1 || true
wine reg delete "$RUN_KEY" /v Zelvane /f >/dev/null 2>&1 || true
rm -rf "$INSTDIR" "$PORTABLE" "$SHORTCUT"

echo "== the zip"
listing="$(unzip -Z1 "$ZIP")"
for f in Zelvane/Zelvane.exe Zelvane/Zelvane.dll Zelvane/Docklets/Meridel/Meridel.dll Zelvane/Settings.ini \
         Zelvane/LICENSE.txt Zelvane/ReadMe.txt Zelvane/Data/ Zelvane/Defaults/ Zelvane/Skins/ Zelvane/Icons/ \
         Zelvane/Languages/ Zelvane/Docklets/; do
  check "the zip holds $f" grep -qxF "$f" <<<"$listing"
done
check "the zip holds nothing of the build's own" bash -c '! grep -Eiq "\.(debug|pdb|log|obj|a)$|wine-prefix|test" <<<"$1"' _ "$listing"
check "the zip's Settings.ini is empty UTF-16LE with its BOM" \
  bash -c '[ "$(unzip -p "$1" Zelvane/Settings.ini | od -An -tx1 | tr -d " \n")" = fffe ]' _ "$ZIP"
echo "== the portable copy in \"$PORTABLE\""
mkdir -p "$PORTABLE"
unzip -q "$ZIP" -d "$PORTABLE"
binaries=("$PORTABLE/Zelvane/Zelvane.exe" "$PORTABLE/Zelvane/Zelvane.dll" "$PORTABLE/Zelvane/Docklets/Meridel/Meridel.dll")
check "the zip's binaries carry no debugging information nor its link" bash -c '
  sections="$(x86_64-w64-mingw32-objdump -h "$@")" && ! grep -Eq "\.debug_|\.gnu_debuglink" <<<"$sections"' _ "${binaries[@]}"
(cd "$PORTABLE/Zelvane" && wine ./Zelvane.exe >/dev/null 2>&1 &)
check "the portable dock shows its window and items" wait_for_dock
check "the portable dock quits on its quit command" quit_dock
check "the portable dock's settings are in its Settings.ini" \
  python3 -c 'import sys; t = open(sys.argv[1], "rb").read(); sys.exit(not (t[:2] == b"\xff\xfe" and "[Software\\Zelvane\\Icons]" in t[2:].decode("utf-16-le")))' \
  "$PORTABLE/Zelvane/Settings.ini"
check "the portable dock wrote nothing to the registry" bash -c '! wine reg query "$1" >/dev/null 2>&1' _ "$SETTINGS_KEY"

echo "== the installer, silent"
# Another copy (a portable one) starts with Windows: an install that is not asked to is no reason
# to take that away.
OTHER_RUN='"C:\Portable\Zelvane\Zelvane.exe"'
wine reg add "$RUN_KEY" /v Zelvane /t REG_SZ /d "$OTHER_RUN" /f >/dev/null 2>&1
check "the silent install succeeds" wine "$SETUP" /S
for f in Zelvane.exe Zelvane.dll Uninstall.exe Docklets/Meridel/Meridel.dll Skins Languages Icons Data Defaults; do
  check "installed: $f" test -e "$INSTDIR/$f"
done
check "no Settings.ini installed (the settings go to the registry)" test ! -e "$INSTDIR/Settings.ini"
check "the Start menu shortcut" test -s "$SHORTCUT"
check "Apps entry: DisplayName" test "$(reg_value "$UNINST_KEY" DisplayName)" = "Zelvane"
check "Apps entry: DisplayVersion" test "$(reg_value "$UNINST_KEY" DisplayVersion)" = "$VERSION"
check "Apps entry: Publisher" test -n "$(reg_value "$UNINST_KEY" Publisher)"
check "Apps entry: DisplayIcon" test "$(reg_value "$UNINST_KEY" DisplayIcon)" = "$INSTDIR_WIN\\Zelvane.exe,0"
check "Apps entry: EstimatedSize" test -n "$(reg_value "$UNINST_KEY" EstimatedSize)"
check "Apps entry: UninstallString" test "$(reg_value "$UNINST_KEY" UninstallString)" = "\"$INSTDIR_WIN\\Uninstall.exe\""
check "Apps entry: QuietUninstallString" test "$(reg_value "$UNINST_KEY" QuietUninstallString)" = "\"$INSTDIR_WIN\\Uninstall.exe\" /S"
check "without /AUTOSTART another copy's Run value stays" test "$(reg_value "$RUN_KEY" Zelvane)" = "$OTHER_RUN"
check "the silent install with /AUTOSTART succeeds" wine "$SETUP" /S /AUTOSTART
check "the Run value is the one the settings write" test "$(reg_value "$RUN_KEY" Zelvane)" = "\"$INSTDIR_WIN\\Zelvane.exe\""

echo "== installing over the running dock while another program holds Zelvane.dll"
(cd "$INSTDIR" && wine ./Zelvane.exe >/dev/null 2>&1 &)
check "the installed dock shows its window and items" wait_for_dock
READY="$BUILD/dist/holder-ready.txt"
rm -f "$READY"
wine "$HOLDER" hold "$INSTDIR_WIN\\Zelvane.dll" 60000 "$(winepath -w "$READY")" >/dev/null 2>&1 &
holder=$!
for _ in $(seq 1 40); do [ -s "$READY" ] && break; sleep 0.25; done
check "the other program holds Zelvane.dll" grep -q loaded "$READY"
check "the install over the running dock succeeds" wine "$SETUP" /S
check "the running dock was asked to quit" bash -c '! wine "$1" >/dev/null 2>&1' _ "$DOCKITEMS"
check "the Apps entry stays" key_exists "$UNINST_KEY"
check "the new hook library is in place" cmp -s "$INSTDIR/Zelvane.dll" "$PORTABLE/Zelvane/Zelvane.dll"
check "the autostart choice stays" test "$(reg_value "$RUN_KEY" Zelvane)" = "\"$INSTDIR_WIN\\Zelvane.exe\""
aside="$(cd "$INSTDIR" && ls Zelvane.dll.old* 2>/dev/null || true)"
echo "set aside: ${aside:-(none: this Wine let the held library be deleted)}"
kill "$holder" >/dev/null 2>&1 || true
wait "$holder" 2>/dev/null || true
(cd "$INSTDIR" && wine ./Zelvane.exe >/dev/null 2>&1 &)
check "the new dock starts" wait_for_dock
check "the next start removed the set-aside library" bash -c '! ls "$1"/Zelvane.dll.old* >/dev/null 2>&1' _ "$INSTDIR"
check "the installed dock quits on its quit command" quit_dock
check "the installed dock keeps its settings in the registry" key_exists "$SETTINGS_KEY"

# wait_uninstalled : the uninstaller runs on from a copy of itself; waits for its end.
wait_uninstalled() {
  for _ in $(seq 1 120); do
    if ! key_exists "$UNINST_KEY" && [ ! -e "$INSTDIR/Uninstall.exe" ]; then sleep 1; return 0; fi
    sleep 0.5
  done
  return 1
}
echo "== the silent uninstall"
wine "$INSTDIR/Uninstall.exe" /S >/dev/null 2>&1 || true
check "the uninstall ends" wait_uninstalled
check "the program folder is gone" test ! -e "$INSTDIR"
check "the shortcut is gone" test ! -e "$SHORTCUT"
check "the Apps entry is gone" bash -c '! wine reg query "$1" >/dev/null 2>&1' _ "$UNINST_KEY"
check "the Run value is gone" test -z "$(reg_value "$RUN_KEY" Zelvane)"
check "the user's settings stay" key_exists "$SETTINGS_KEY"

echo "== the uninstall that removes the settings"
check "the silent install succeeds again" wine "$SETUP" /S
wine "$INSTDIR/Uninstall.exe" /S /REMOVESETTINGS >/dev/null 2>&1 || true
check "the uninstall ends" wait_uninstalled
check "the program folder is gone" test ! -e "$INSTDIR"
check "the settings' registry key is gone" bash -c '! wine reg query "$1" >/dev/null 2>&1' _ "$SETTINGS_KEY"

rm -rf "$PORTABLE"
if [ "$failed" = 0 ]; then echo "the packages install, run and uninstall as a user meets them"; fi
exit "$failed"
