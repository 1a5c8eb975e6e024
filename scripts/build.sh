#!/bin/bash
# Configures and builds Zelvane into build/ (or $ZV_BUILD_DIR); the staged program folder is
# build/Zelvane.
#   bash scripts/build.sh            everything: the program, the tests, benchmarks and tools
#   bash scripts/build.sh stage      only the named targets ("stage" is the program folder: the
#                                    program, the hook library and the clock docklet)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${ZV_BUILD_DIR:-$ROOT/build}"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$BUILD" -j"$(nproc)" "${targets[@]}"
