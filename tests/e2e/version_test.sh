#!/usr/bin/env bash
# Every program answers --version with the project's version; the window's --user-folder makes and works in
# $XDG_DATA_HOME/bathysim, or ~/.local/share/bathysim when XDG_DATA_HOME is
# unset or relative, and only once there is a display (without one the
# program says so and leaves no folder).
#   version_test.sh VERSION WORK_DIR PROGRAM...   (the window's path ends in /bathysim)
set -uo pipefail
version=$1 work=$2
shift 2
rm -rf "$work" && mkdir -p "$work"
failed=0
fail() { echo "FAIL: $*"; failed=1; }
for program in "$@"; do
  name=$(basename "$program")
  out=$("$program" --version 2>&1)
  status=$?
  expected="$name (bathysim) $version"
  [ "$name" = bathysim ] && expected="bathysim $version"
  [ $status -eq 0 ] && [ "$out" = "$expected" ] || fail "$name --version: status $status, '$out' (expected '$expected')"
  if [ "$name" = bathysim ]; then
    window=$program
  fi
done
if [ -n "${window:-}" ]; then
  # A display SDL always has (the dummy driver: the window runs unseen until
  # the timeout ends it), and none at all.
  display=(env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME SDL_VIDEODRIVER=dummy ASAN_OPTIONS=detect_leaks=0)
  no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_DATA_HOME ASAN_OPTIONS=detect_leaks=0)
  # (case: XDG_DATA_HOME, HOME, the folder that must be made)
  cases=("$work/xdg|$work/home1|$work/xdg/bathysim"
         "|$work/home2|$work/home2/.local/share/bathysim"
         "relative/data|$work/home3|$work/home3/.local/share/bathysim")
  for case in "${cases[@]}"; do
    IFS='|' read -r xdg home folder <<<"$case"
    mkdir -p "$home"
    xdg_env=()
    if [ -n "$xdg" ]; then xdg_env=(XDG_DATA_HOME="$xdg"); fi
    # Without a display nothing is made before the program says so.
    err=$(cd "$work" && "${no_display[@]}" "${xdg_env[@]}" HOME="$home" "$window" --user-folder 2>&1 </dev/null)
    status=$?
    [ $status -eq 1 ] && [[ $err == *"no display"* ]] && [ ! -e "$folder" ] ||
      fail "--user-folder without a display: status $status, '$err', $folder made: $([ -e "$folder" ] && echo yes)"
    (cd "$work" && "${display[@]}" "${xdg_env[@]}" HOME="$home" timeout 3 "$window" --user-folder --mute </dev/null \
      >/dev/null 2>&1)
    [ -d "$folder" ] || fail "--user-folder with XDG_DATA_HOME='$xdg' HOME='$home': $folder not made"
  done
  [ ! -e "$work/relative" ] || fail "--user-folder took a relative XDG_DATA_HOME"
  # A folder that cannot be made: status 1 and the reason.
  touch "$work/file"
  err=$("${display[@]}" XDG_DATA_HOME="$work/file" timeout 3 "$window" --user-folder --mute 2>&1 </dev/null)
  status=$?
  [ $status -eq 1 ] && [[ $err == "bathysim: cannot use $work/file/bathysim: "* ]] ||
    fail "--user-folder under a file: status $status, '$err'"
fi
[ $failed -eq 0 ] && echo "all programs answer --version $version"
exit $failed
