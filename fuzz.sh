#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (in build/fuzz, the core libraries only) and runs
# every target for SECONDS (default 60), all at once. Each starts from the
# seeds made from our own fixtures and, when present, ../shared/corpus.
# An input that breaks a target is kept in fuzz/findings/TARGET/; the inputs
# each run found interesting grow build/fuzz/corpus/TARGET/.
set -euo pipefail
cd "$(dirname "$0")"
seconds="${1:-60}"
tools/install-deps.sh
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# FUZZ_SANITIZERS=undefined leaves AddressSanitizer out, so elements come from
# the pooled storage of a release build instead of the general heap.
sanitizers="${FUZZ_SANITIZERS:-address,undefined}"
build=build/fuzz
[ "$sanitizers" = "address,undefined" ] || build="build/fuzz-${sanitizers//,/-}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVASK_FUZZ=ON \
  -DVASK_FUZZ_SANITIZERS="$sanitizers" \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 "${launcher[@]}" >/dev/null
cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-$(nproc)}"

corpus=()
if [ -d ../shared/corpus ]; then
  while IFS= read -r -d '' f; do corpus+=("$f"); done \
    < <(find ../shared/corpus -maxdepth 1 -type f \( -name '*.sce2' -o -name '*.sceA' \) -print0)
fi
seeds="$build/seeds"
rm -rf "$seeds"
"$build"/fuzz/fuzz_seeds "$seeds" "${corpus[@]}"

# FUZZ_TARGETS picks some of the targets; FUZZ_MAX_LEN caps an input's size
# (the scenario and level targets run several times faster on small inputs).
read -r -a targets <<<"${FUZZ_TARGETS:-scenario level terminal sidefile shapes bitmap fragment}"
max_len="${FUZZ_MAX_LEN:-262144}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "fuzz/findings/$t"
  "$build"/fuzz/fuzz_"$t" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
    -max_len="$max_len" -print_final_stats=1 -artifact_prefix="fuzz/findings/$t/" \
    "$build/corpus/$t" "$seeds/$t" >"$build/$t.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then result=ok; else result=FOUND; status=1; fi
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/$t.log" | grep -o '[0-9]*$' || echo '?')"
  echo "fuzz_$t: $result, $runs runs in ${seconds}s (log $build/$t.log)"
done
if [ "$status" -ne 0 ]; then
  echo "Inputs that broke a target are in fuzz/findings/." >&2
fi
exit "$status"
