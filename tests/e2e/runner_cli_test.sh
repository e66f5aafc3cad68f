#!/bin/sh
# The runner's command line as a user meets it: each case gives the
# arguments, the exit status and a piece of the message on standard error.
# Usage: cli_test.sh RUNNER WORK_DIR
set -u
runner=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
printf '0 Enter\n3 Flub\n' > "$work/bad.keys"
failed=0

check() {
  want_status=$1 want_text=$2
  shift 2
  "$runner" "$@" > "$work/out" 2> "$work/err"
  status=$?
  if [ "$status" != "$want_status" ] || ! grep -qF -- "$want_text" "$work/err"; then
    echo "cli_test: bathysim-run $*: status $status, stderr:" >&2
    cat "$work/err" >&2
    echo "cli_test: wanted status $want_status and \"$want_text\"" >&2
    failed=1
  fi
}

check 1 "--dir $work/nowhere: no such folder" --steps 1 --dir "$work/nowhere"
check 2 "unknown option --bogus" --steps 1 --bogus
check 2 "unknown option --bogus" --bogus --steps 1
check 2 "--steps N is required" --trace "$work/t.jsonl"
check 1 "bad.keys line 2: unknown key \"Flub\"" --steps 5 --keys "$work/bad.keys"
check 1 "nosuch.keys: cannot open the recording (no such file)" --replay "$work/nosuch.keys"
# A folder is no key script (it read as an empty one, and the run went on).
check 1 "$work: cannot open the key script (is a folder)" --steps 1 --keys "$work"
check 1 "long.wav: a WAV file holds at most 536870 steps" --steps 536871 --audio "$work/long.wav"
# The frames' folder: not a file, and never one made under /proc or /dev
# (reached here through a link to /proc/self, where nothing can be made).
: > "$work/plain"
ln -s /proc/self "$work/proc"
check 1 "--frames $work/plain: not a folder" --steps 1 --frames "$work/plain" --every 1
check 1 "--frames $work/proc/frames: no folder is made under /dev or /proc" --steps 1 --frames "$work/proc/frames" --every 1

# --help goes to standard output, with status 0, and names the key names.
"$runner" --help > "$work/help" 2> "$work/err" || { echo "cli_test: --help failed" >&2; failed=1; }
grep -q "PgUp (PageUp)" "$work/help" || { echo "cli_test: --help lists no key names" >&2; failed=1; }
[ -s "$work/err" ] && { echo "cli_test: --help wrote to standard error" >&2; failed=1; }

# A frame of --frames is the panel once refreshed after its step: the very
# picture --screenshot takes after as many steps.
printf '0 Enter\n0 f\n0 s\n0 a\n' > "$work/frames.keys"
mkdir -p "$work/frames"
if ! "$runner" --steps 200 --dir "$work" --keys "$work/frames.keys" --frames "$work/frames" --every 100 \
       --screenshot "$work/at200.png" 2> "$work/err" ||
   ! cmp -s "$work/frames/step_000200.png" "$work/at200.png"; then
  echo "cli_test: the frame of step 200 is not the screenshot after 200 steps" >&2
  failed=1
fi

# A run whose standard error is no terminal says nothing there.
"$runner" --steps 40 --dir "$work" > /dev/null 2> "$work/err"
[ -s "$work/err" ] && { echo "cli_test: a plain run wrote to standard error" >&2; failed=1; }
[ "$failed" = 0 ] && echo "cli_test: ok"
exit "$failed"
