#!/usr/bin/env bash
# Installs what is missing, builds a sanitized debug build and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
jobs="$(nproc)"
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVASK_SANITIZE=ON
cmake --build build/debug -j "$jobs"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build/debug --output-on-failure -j "$jobs" --timeout 600
