#!/usr/bin/env bash
# Installs what is missing, builds a sanitized debug build and runs every test,
# then builds the core and its tests without Qt (no sanitizers) and runs those.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
jobs="$(nproc)"
# CI keeps only line tables: the sanitizers' reports still name file and
# line, and a fresh build costs about a tenth less.
debug_info=()
if [ "${CI:-}" = true ]; then debug_info=(-DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1); fi
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVASK_SANITIZE=ON "${debug_info[@]}"
cmake --build build/debug -j "$jobs"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build/debug --output-on-failure -j "$jobs" --timeout 600
# The headless build never looks for Qt: a Qt include in the core fails here.
cmake -S . -B build/headless -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVASK_BUILD_GUI=OFF -DVASK_BUILD_BENCH=OFF \
  "${debug_info[@]}"
cmake --build build/headless -j "$jobs"
ctest --test-dir build/headless --output-on-failure -j "$jobs" --timeout 600
