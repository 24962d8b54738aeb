#!/usr/bin/env bash
# Builds the Debian package of vask (an optimised build without tests) into
# build/deb and prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/deb
jobs="$(nproc)"
if [ "$jobs" -gt 8 ]; then jobs=8; fi
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVASK_BUILD_TESTS=OFF -DVASK_BUILD_BENCH=OFF \
  "${launcher[@]}"
cmake --build "$build" -j "$jobs" --target vask vask-cli
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/vask_*.deb
