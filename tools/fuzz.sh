#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number
# of seconds (default 60) on its seed corpus:  tools/fuzz.sh [seconds] [target...]
# Targets: scenario seafloor key_script. Crashes land in fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(scenario seafloor key_script)
# A build folder configured with another C compiler (before the maths
# library's C sources needed clang too) starts afresh.
if [ -f build-fuzz/CMakeCache.txt ] && ! grep -q '^CMAKE_C_COMPILER:.*clang' build-fuzz/CMakeCache.txt; then
  rm -rf build-fuzz
fi
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBATHYSIM_FUZZ=ON \
  -DBATHYSIM_WINDOW=OFF -DBATHYSIM_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target $(printf 'fuzz_%s ' "${targets[@]}")
mkdir -p fuzz/findings
for t in "${targets[@]}"; do
  work=$(mktemp -d)
  cp fuzz/corpus/"$t"/* "$work"/ 2>/dev/null || true
  echo "== fuzz_$t for ${seconds}s"
  build-fuzz/bin/fuzz_"$t" -max_total_time="$seconds" -artifact_prefix=fuzz/findings/"$t"- \
    -print_final_stats=1 "$work" 2>&1 | grep -E 'stat::number_of_executed_units|stat::peak_rss|ERROR|SUMMARY' || true
  rm -rf "$work"
done
