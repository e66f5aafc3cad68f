#!/usr/bin/env bash
# Remakes the reference trace and screenshot of golden cases from the current
# build: `tools/update-golden.sh [name...]` (all cases without names). Look at
# every new PNG before committing it.
set -euo pipefail
cd "$(dirname "$0")/.."
runner=build/bin/bathysim-run
[ -x "$runner" ] || { echo "build first: cmake --preset release && cmake --build --preset release"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp data/*.sub "$work"/
# shellcheck source=golden_cases.sh
source tools/golden_cases.sh
while read -r name steps scenario; do
  if [ $# -gt 0 ] && [[ ! " $* " =~ " $name " ]]; then continue; fi
  args=(--steps "$steps" --dir "$work" --trace "tests/golden/$name.jsonl" --screenshot "tests/golden/$name.png")
  [ -n "$scenario" ] && args+=(--scenario "$scenario")
  [ -f "tests/golden/$name.keys" ] && args+=(--keys "tests/golden/$name.keys")
  "$runner" "${args[@]}"
  rm -f "tests/golden/$name-ACTUAL.jsonl" "tests/golden/$name-ACTUAL.png"
  echo "remade $name"
done < <(golden_cases)
