#!/usr/bin/env bash
# The runner under node against the native runner: every golden case and a
# set of seeded random key scripts (every key, fast runs, pauses, saves) over
# each shipped scenario, each run in a fresh working folder of its own. The
# trace, the text grid, the screenshot, the sound (--audio), the exit
# status, the messages and every file the run left in its folder (the
# saves) must be the same bytes.
#
#   tests/e2e/node_runner_test.sh NATIVE_RUNNER NODE_RUNNER_JS [seeds] [steps]
#
# Exits 77 (skipped) when the node runner has not been built.
set -euo pipefail
cd "$(dirname "$0")/../.."
native=$1
node_js=$2
seeds=${3:-3}
steps=${4:-4000}
[ -f "$node_js" ] || { echo "no $node_js: build the web preset first (tools/build-web.sh)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
count=0

# run_both NAME STEPS SCENARIO KEYS: one case in both runners, compared.
run_both() {
  local name=$1 case_steps=$2 scenario=$3 keys=$4
  for side in native node; do
    local dir=$work/$name/$side/dir
    mkdir -p "$dir"
    cp data/*.sub "$dir/"
    mkdir "$dir/folder.sub"
    local args=(--steps "$case_steps" --dir "$dir" --trace "$work/$name/$side/trace.jsonl"
                --text "$work/$name/$side/grid.txt" --screenshot "$work/$name/$side/screen.png"
                --audio "$work/$name/$side/sound.wav")
    [ -n "$scenario" ] && args+=(--scenario "$scenario")
    [ -n "$keys" ] && args+=(--keys "$keys")
    local program=("$native")
    [ "$side" = node ] && program=(node "$node_js")
    set +e
    "${program[@]}" "${args[@]}" > "$work/$name/$side/out.txt" 2> "$work/$name/$side/err.txt"
    echo $? > "$work/$name/$side/status"
    set -e
  done
  count=$((count + 1))
  if ! diff -r "$work/$name/native" "$work/$name/node" > "$work/$name.diff"; then
    echo "FAIL: $name: node and native differ:"
    head -c 2000 "$work/$name.diff"; echo
    failed=1
  fi
}

# shellcheck source=golden_cases.sh
source tools/golden_cases.sh
while read -r name case_steps scenario; do
  keys=""
  [ -f "tests/golden/$name.keys" ] && keys=$(pwd)/tests/golden/$name.keys
  run_both "golden-$name" "$case_steps" "$scenario" "$keys"
done < <(golden_cases)

# The shipped scenarios: every data file but the seafloors (whose first line
# is the grid spacing alone).
scenarios=()
for f in data/*.sub; do
  head -1 "$f" | grep -q , && scenarios+=("$(basename "$f" .sub)")
done
for seed in $(seq 1 "$seeds"); do
  python3 tools/random_keys.py "$seed" "$steps" > "$work/random-$seed.keys"
  for scenario in "${scenarios[@]}"; do
    run_both "random-$seed-$scenario" "$steps" "$scenario" "$work/random-$seed.keys"
  done
done

if [ "$failed" = 0 ]; then echo "node and native agree byte for byte in all $count runs"; fi
exit "$failed"
