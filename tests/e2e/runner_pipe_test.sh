#!/usr/bin/env bash
# Every output the runner streams to /dev/stdout, read through a pipe by a
# slow reader, must arrive whole and be the very bytes the native runner
# writes into a pipe that a quick reader empties (a sound sent to a stream
# keeps its sizes open): with the pipe as the shell makes it and with the pipe
# set not to block (as node sets the pipes it shares), where a write meets a
# full pipe and has to wait for the reader.
#
#   tests/e2e/runner_pipe_test.sh NATIVE_RUNNER [PROGRAM...]
#
# PROGRAM is the runner under test (default the native runner itself), e.g.
# `node build-web/bin/bathysim-run.js`; a missing .js exits 77 (skipped).
set -euo pipefail
cd "$(dirname "$0")/../.."
native=$1
shift
program=("$@")
[ ${#program[@]} -gt 0 ] || program=("$native")
last=${program[${#program[@]}-1]}
case $last in
  *.js) [ -f "$last" ] || { echo "no $last: build the web preset first (tools/build-web.sh)"; exit 77; } ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# Takes its standard input slowly: first nothing for a while, so that the
# pipe is full when the runner writes, then small pieces with pauses.
cat > "$work/slow_reader.py" <<'PY'
import sys, time
time.sleep(0.3)
with open(sys.argv[1], "wb") as out:
    while piece := sys.stdin.buffer.read1(16384):
        out.write(piece)
        time.sleep(0.002)
PY
# Sets the standard output not to block, then runs the program.
cat > "$work/nonblocking.py" <<'PY'
import os, sys
os.set_blocking(1, False)
os.execvp(sys.argv[1], sys.argv[1:])
PY

# option steps: the output, and a run long enough to fill the pipe many times.
cases=("--trace 600" "--audio 300" "--screenshot 40" "--text 40")
for c in "${cases[@]}"; do
  read -r option steps <<< "$c"
  name=${option#--}
  "$native" --steps "$steps" --dir data "$option" /dev/stdout | cat > "$work/$name.want"
  for mode in blocking nonblocking; do
    wrap=()
    [ "$mode" = nonblocking ] && wrap=(python3 "$work/nonblocking.py")
    set +e
    "${wrap[@]}" "${program[@]}" --steps "$steps" --dir data "$option" /dev/stdout 2> "$work/err" |
      python3 "$work/slow_reader.py" "$work/$name.$mode"
    status=${PIPESTATUS[0]}
    set -e
    if [ "$status" != 0 ] || [ -s "$work/err" ] || ! cmp "$work/$name.want" "$work/$name.$mode"; then
      echo "FAIL: $option /dev/stdout into a slow $mode pipe: status $status, stderr:"
      cat "$work/err"
      failed=1
    fi
  done
done

# A reader that goes away is a failure the runner reports (natively the
# pipe's signal ends it), never a wait without end.
for mode in blocking nonblocking; do
  wrap=()
  [ "$mode" = nonblocking ] && wrap=(python3 "$work/nonblocking.py")
  set +e
  timeout 120 "${wrap[@]}" "${program[@]}" --steps 2000 --dir data --trace /dev/stdout 2> "$work/err" |
    head -c 1000 > /dev/null
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" = 0 ] || [ "$status" = 124 ]; then
    echo "FAIL: a $mode pipe whose reader left: status $status"
    failed=1
  fi
done

if [ "$failed" = 0 ]; then echo "every output arrived whole through the pipes: ${cases[*]}"; fi
exit "$failed"
