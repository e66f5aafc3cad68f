# Shell functions shared by the window tests (source this file): a virtual
# X display of the test's own, and whether a process is still running.

xvfb_pid=""

# Starts Xvfb with a screen of SIZE (such as 1280x1024x24) on a free display
# that Xvfb picks itself, so tests running side by side never share one;
# exports DISPLAY and waits until the display answers. Returns 1 when it
# does not come up.
start_virtual_display() {
  stop_virtual_display
  local named
  named=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$named" >/dev/null 2>&1 &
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
