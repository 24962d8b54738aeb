#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the editor.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVASK_BUILD_TESTS=OFF -DVASK_BUILD_BENCH=OFF
cmake --build build/release -j "$(nproc)" --target vask
file="${1:-}"
if [ -z "$file" ] && [ -f examples/sample.sce2 ]; then file=examples/sample.sce2; fi
if [ -n "$file" ]; then exec build/release/src/app/vask "$file"; fi
exec build/release/src/app/vask
