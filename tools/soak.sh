#!/usr/bin/env bash
# Soak run: a long headless run under AddressSanitizer and
# UndefinedBehaviorSanitizer with a seeded random key script (every key of
# the command set, fast runs, pauses, saves), run twice side by side, each in
# its own fresh working folder holding a copy of the default sea.
#
#   tools/soak.sh [seed] [steps]        (default seed 1, 1000000 steps)
#
# Fails when either run exits with a non-zero status, prints a sanitizer
# report or ends before its last step (the trace lines are counted), when the two state traces differ (their SHA-256 hashes are
# compared; the trace of a million steps is several GB, so it is hashed
# through a pipe and never stored), when the two runs saved different files,
# or when a save damaged the seafloor file or the folder named like a save.
#
# Environment: SOAK_BUILD, the sanitizer build folder (default
# build-sanitize, built with its preset; any other folder is configured with
# the same options, without the window and the benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seed=${1:-1}
steps=${2:-1000000}
build=${SOAK_BUILD:-build-sanitize}

if [ "$build" = build-sanitize ]; then
  cmake --preset sanitize >/dev/null
  cmake --build --preset sanitize -j8 --target bathysim-run >/dev/null
else
  cmake -S . -B "$build" -DBATHYSIM_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
    -DBATHYSIM_BENCH=OFF -DBATHYSIM_WINDOW=OFF >/dev/null
  cmake --build "$build" -j8 --target bathysim-run >/dev/null
fi
runner=$root/$build/bin/bathysim-run

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 tools/random_keys.py "$seed" "$steps" > "$work/soak.keys"
echo "seed $seed, $steps steps, $(grep -vc '^#' "$work/soak.keys") scripted keys"

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# One run: its status, hash and standard error go into files named after it.
soak_run() {
  local name=$1 dir=$work/$1
  mkdir -p "$dir"
  cp data/*.sub "$dir/"
  mkdir "$dir/folder.sub"    # a save onto "folder" must fail and leave it
  mkfifo "$work/$name.fifo"
  wc -l < "$work/$name.fifo" > "$work/$name.lines" &
  local counter=$!
  set +e
  "$runner" --steps "$steps" --dir "$dir" --keys "$work/soak.keys" --trace /dev/stdout \
    2> "$work/$name.err" | tee "$work/$name.fifo" | sha256sum | cut -d' ' -f1 > "$work/$name.hash"
  echo "${PIPESTATUS[0]}" > "$work/$name.status"
  set -e
  wait "$counter"
}

start=$(date +%s)
soak_run first &
soak_run second &
wait
seconds=$(( $(date +%s) - start ))

failed=0
for name in first second; do
  status=$(cat "$work/$name.status")
  lines=$(cat "$work/$name.lines")
  echo "$name run: exit status $status, $lines steps, trace sha256 $(cat "$work/$name.hash")"
  if [ "$status" != 0 ]; then echo "FAIL: $name run exited with status $status"; failed=1; fi
  if [ "$lines" != "$steps" ]; then echo "FAIL: $name run ended after $lines of $steps steps"; failed=1; fi
  if grep -qE 'Sanitizer|runtime error' "$work/$name.err"; then
    echo "FAIL: sanitizer report in the $name run:"; head -40 "$work/$name.err"; failed=1
  elif [ -s "$work/$name.err" ]; then
    echo "$name run wrote on standard error:"; head -20 "$work/$name.err"
  fi
  if ! cmp -s data/ocean.sub "$work/$name/ocean.sub"; then
    echo "FAIL: the running seafloor file was changed by a save"; failed=1
  fi
  if [ ! -d "$work/$name/folder.sub" ]; then
    echo "FAIL: the folder folder.sub was replaced by a save"; failed=1
  fi
done
if [ "$(cat "$work/first.hash")" != "$(cat "$work/second.hash")" ]; then
  echo "FAIL: the two runs gave different traces"; failed=1
fi
if ! diff -r "$work/first" "$work/second" >/dev/null; then
  echo "FAIL: the two runs saved different files"; failed=1
fi
saved=$(cd "$work/first" && for f in *.sub; do [ -f "$f" ] && [ ! -e "$root/data/$f" ] && printf '%s ' "$f"; done; true)
echo "saved by the script: ${saved:-nothing}"
echo "time: ${seconds} s for both runs side by side"
if [ "$failed" = 0 ]; then echo "soak passed"; else echo "soak FAILED"; fi
exit "$failed"
