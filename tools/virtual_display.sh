# Shell functions shared by the window tests (source this file): a virtual
# X display of the test's own, whether a process is still running, the wait
# for a program's window and the wait for its end.

xvfb_pid=""

# Starts Xvfb with a screen of SIZE (such as 1280x1024x24) on a free display
# that Xvfb picks itself, so tests running side by side never share one;
# exports DISPLAY and waits until the display answers. Options after SIZE go
# to Xvfb (such as -br for a black screen). Returns 1 when it does not come up.
start_virtual_display() {
  stop_virtual_display
  local size=$1 named
  shift
  named=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp "$@" 3>"$named" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$named" ] && break
    sleep 0.1
  done
  export DISPLAY=":$(head -n 1 "$named")"
  rm -f "$named"
  for _ in $(seq 50); do
    xdotool getmouselocation >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

stop_virtual_display() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  xvfb_pid=""
}

# Running, not ended (an ended child stays a zombie until it is waited for).
alive() { [ -r "/proc/$1/stat" ] && [ "$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" != Z ]; }

# Waits up to TRIES tenths of a second for a window of process PID whose
# name matches NAME (default ^bathysim$), gives it the keyboard (no window
# manager runs on the virtual display) and prints its id. Returns 1, printing
# nothing, when no such window shows in time or the process has ended.
wait_for_window() {
  local pid=$1 tries=$2 name=${3:-'^bathysim$'} window=""
  for _ in $(seq "$tries"); do
    window=$(xdotool search --pid "$pid" --name "$name" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    alive "$pid" || break
    sleep 0.1
  done
  [ -n "$window" ] || return 1
  xdotool windowfocus --sync "$window" >/dev/null 2>&1 || xdotool windowfocus "$window" >/dev/null || true
  echo "$window"
}

# Waits up to TRIES tenths of a second for the end of PID, a child of this
# shell, and sets exit_status to its status; returns 1 with exit_status empty
# when it still runs. Call it in the shell that started PID, not in $(...):
# a subshell cannot wait for its parent's children and only sees a status
# the parent happened to collect before the subshell began.
exit_status=""
# shellcheck disable=SC2034  # exit_status is read by the callers
wait_for_exit() {
  local pid=$1 tries=$2
  exit_status=""
  for _ in $(seq "$tries"); do
    if ! alive "$pid"; then
      exit_status=0
      wait "$pid" || exit_status=$?
      return 0
    fi
    sleep 0.1
  done
  return 1
}
