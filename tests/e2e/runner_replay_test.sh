#!/bin/sh
# Replaying a recording: the scenario and the steps come from its '#' lines
# and the run equals the same keys given by hand; a recording cut short runs
# to one step past its last key; --steps and --scenario override.
# Usage: replay_test.sh RUNNER DATA_DIR RECORDING WORK_DIR
set -eu
runner=$1 data=$2 recording=$3 work=$4
rm -rf "$work" && mkdir -p "$work/replay" "$work/by_hand" "$work/cut" "$work/other"
for d in replay by_hand cut other; do cp "$data"/*.sub "$work/$d/"; done
fail() { echo "replay_test: $*" >&2; exit 1; }
lines() { wc -l < "$1" | tr -d ' '; }

"$runner" --replay "$recording" --dir "$work/replay" --trace "$work/replay.jsonl"
"$runner" --keys "$recording" --scenario vents --steps 100000 --dir "$work/by_hand" \
  --trace "$work/by_hand.jsonl"
cmp "$work/replay.jsonl" "$work/by_hand.jsonl" || fail "replay differs from the keys given by hand"
[ "$(lines "$work/replay.jsonl")" = 44 ] || fail "replay ran $(lines "$work/replay.jsonl") steps, not 44"
cmp "$work/replay/rtest.sub" "$work/by_hand/rtest.sub" || fail "the saves differ"
grep -q '"scenario_name":"vents"' "$work/replay.jsonl" || fail "not the scenario of the '#' line"

# Cut short (killed after its Shift+F2 at step 30): runs 31 steps, the same ones.
grep -v -e Esc -e '^# end' "$recording" > "$work/cut.keys"
"$runner" --replay "$work/cut.keys" --dir "$work/cut" --trace "$work/cut.jsonl"
[ "$(lines "$work/cut.jsonl")" = 31 ] || fail "cut-short replay ran $(lines "$work/cut.jsonl") steps, not 31"
head -n 31 "$work/replay.jsonl" | cmp - "$work/cut.jsonl" || fail "cut-short replay differs"

# --steps and --scenario override the '#' lines.
"$runner" --replay "$recording" --steps 5 --scenario setup --dir "$work/other" \
  --trace "$work/other.jsonl"
[ "$(lines "$work/other.jsonl")" = 5 ] || fail "--steps did not override"
grep -q '"scenario_name":"vents"' "$work/other.jsonl" && fail "--scenario did not override"
echo "replay_test: ok"
