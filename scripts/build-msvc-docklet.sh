#!/bin/bash
# Builds the test docklet of the MSVC C++ ABI, tests/fixtures/msvc_docklet, with clang for the
# x86_64-pc-windows-msvc target and lld-link, against import libraries made from the fixture's
# .def files, with no C runtime. Writes $1/msvc_docklet.dll (default build/msvc-docklet).
#
# The headers are mingw-w64's. Without __GNUC__ they define __attribute__ away, which breaks
# clang's own intrinsic headers that <windows.h> pulls in, so clang claims GNU C as well
# (-fgnuc-version); the C++ ABI still follows the target, not that macro.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SRC="$ROOT/tests/fixtures/msvc_docklet"
OUT="${1:-$ROOT/build/msvc-docklet}"
MINGW_INCLUDE=/usr/share/mingw-w64/include

# What it needs (clang, lld, llvm, mingw-w64's headers) is on setup.sh's list.
if ! command -v clang >/dev/null || ! command -v lld-link >/dev/null || ! command -v llvm-dlltool >/dev/null ||
  [ ! -f "$MINGW_INCLUDE/windows.h" ]; then
  bash "$ROOT/scripts/setup.sh"
fi

mkdir -p "$OUT"
for def in "$SRC"/*.def; do
  llvm-dlltool -m i386:x86-64 -d "$def" -l "$OUT/$(basename "$def" .def).lib"
done

clang++ --target=x86_64-pc-windows-msvc -std=c++20 -O1 -Wall -Wextra -Werror \
  -fno-exceptions -fno-rtti -ffreestanding -fno-stack-protector -fasynchronous-unwind-tables -fgnuc-version=4.2.1 -nostdlibinc \
  -isystem "$MINGW_INCLUDE" \
  -c "$SRC/msvc_docklet.cpp" -o "$OUT/msvc_docklet.obj"

libs=()
for def in "$SRC"/*.def; do libs+=("$OUT/$(basename "$def" .def).lib"); done
lld-link /nologo /brepro /dll /machine:x64 /nodefaultlib /entry:DllMain /subsystem:windows \
  "/out:$OUT/msvc_docklet.dll" "/implib:$OUT/msvc_docklet_implib.lib" \
  "$OUT/msvc_docklet.obj" "${libs[@]}"
echo "build-msvc-docklet: $OUT/msvc_docklet.dll"
